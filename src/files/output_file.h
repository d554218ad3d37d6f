// An output file, written as a careful tool writes a file.
#ifndef CGDOTS_FILES_OUTPUT_FILE_H
#define CGDOTS_FILES_OUTPUT_FILE_H

#include <string>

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
// A file that cannot be written is refused. Returns the reason it failed
// ("NAME: reason"), or an empty string.
std::string open_output(const char *program, const char *name, output_file &out);

// Flushes the output to the disk, closes it and puts a temporary file in
// place of the name; on failure, removes it. Returns the reason it failed,
// or an empty string.
std::string finish_output(output_file &out);

// Closes the output after a failure, removing our temporary file if any.
void abandon_output(output_file &out);

#endif
