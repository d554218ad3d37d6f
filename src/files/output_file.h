// Output files, written so that a reader never sees half of one wherever a
// file can be replaced whole: its new contents are put in its place only
// once they are complete.
#ifndef CGDOTS_FILES_OUTPUT_FILE_H
#define CGDOTS_FILES_OUTPUT_FILE_H

#include <functional>
#include <string>

#include "files/failure.h"

struct output_file {
  std::string name;      // for messages: the name given, or "standard output"
  std::string path;      // the file replaced or written into; empty for a descriptor
  std::string temporary; // our own file beside path, or empty when path is written into
  int fd = -1;
};

// Opens where program's output goes; the name's links are followed as
// find_target (output_target.h) follows them.
//   - "-" and a name of an open descriptor (/dev/stdout, /dev/fd/N) are that
//     descriptor, written through, never truncated.
//   - A new name, or a regular file that can be replaced keeping its owner,
//     group, mode and links, gets a temporary file beside it, named
//     .PROGRAM-XXXXXX, which finish_output puts in its place.
//   - A regular file that cannot be replaced so (another user's, one with a
//     second link, one of a group the user cannot give, one in a folder the
//     user cannot write into) is truncated and written into, as a shell's
//     redirection does.
//   - Anything else (a FIFO, a device) is opened and written through.
// A file that cannot be written is refused. out.name is set even when it
// fails, for the message.
failure open_output(const char *program, const char *name, output_file &out);

// Flushes a temporary file to the disk, closes the output and puts the
// temporary file in place of the name; on failure, removes it.
failure finish_output(output_file &out);

// Closes the output after a failure, removing our temporary file if any.
void abandon_output(output_file &out);

// The three steps in one: opens the named output, calls write to fill its
// descriptor and puts it in place, or removes what it made where a step
// fails. out.name names the output for the caller's message.
failure write_whole_output(const char *program, const char *name,
                           const std::function<failure(int fd)> &write, output_file &out);

#endif
