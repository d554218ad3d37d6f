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
  // The replaced file's mode, given to the temporary file again once it is
  // written where it has a set-user-ID or set-group-ID bit: a write by
  // anyone but root clears them.
  unsigned mode = 0;
  // A file written into, held open from the start; fd is then an anonymous
  // file that takes the output first, so that its size is known and the
  // space reserved before the file is touched.
  int in_place = -1;
};

// Opens where program's output goes; the name's links are followed as
// find_target (output_target.h) follows them.
//   - "-" and a name of an open descriptor (/dev/stdout, /dev/fd/N) are that
//     descriptor, written through, never truncated.
//   - A new name, or a regular file that can be replaced keeping its owner,
//     group, mode (set-user-ID, set-group-ID and sticky bits included),
//     links, ACL and extended attributes, gets a temporary file beside it,
//     named .PROGRAM-XXXXXX, which finish_output puts in its place.
//   - A regular file that cannot be replaced so (another user's, one with a
//     second link, one of a group the user cannot give, one with a bit or
//     an attribute the user cannot give, one in a folder the user cannot
//     write into) is written into, as a shell's redirection does, but only
//     once the whole output is at hand and its space reserved, and then cut
//     to its length. It is refused where another file has taken its name
//     since it was looked at.
//   - Anything else (a FIFO, a device) is opened and written through.
// A file that cannot be written is refused. out.name is set even when it
// fails, for the message.
failure open_output(const char *program, const char *name, output_file &out);

// Flushes a temporary file to the disk, closes the output and puts the
// temporary file in place of the name, or writes the output into the file
// written in place; on failure, removes the temporary file.
failure finish_output(output_file &out);

// Closes the output after a failure, removing our temporary file if any.
void abandon_output(output_file &out);

// The three steps in one: opens the named output, calls write to fill its
// descriptor and puts it in place, or removes what it made where a step
// fails. out.name names the output for the caller's message.
failure write_whole_output(const char *program, const char *name,
                           const std::function<failure(int fd)> &write, output_file &out);

#endif
