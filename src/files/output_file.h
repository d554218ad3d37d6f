// Output files, written so that a reader never sees half of one: a regular
// file is replaced only once its new contents are complete.
#ifndef CGDOTS_FILES_OUTPUT_FILE_H
#define CGDOTS_FILES_OUTPUT_FILE_H

#include <string>

#include "files/failure.h"

struct output_file {
  std::string name;      // for messages: the name given, or "standard output"
  std::string path;      // empty for standard output
  std::string temporary; // our own file beside path, or empty when path is written through
  int fd = -1;
};

// Opens the file that program's output goes to; "-" is standard output. A
// regular file, a symlink to one, or a new name gets a temporary file beside
// it, named .PROGRAM-XXXXXX, which finish_output puts in its place. A name
// that exists and is not a regular file (a FIFO, a device, a symlink to one
// or to nothing) is opened and written to directly. A file that cannot be written, or that a sticky
// directory keeps from being replaced, is refused. out.name is set even
// when it fails, for the message.
failure open_output(const char *program, const char *name, output_file &out);

// Closes the output and puts a temporary file in place of the name; on
// failure, removes it.
failure finish_output(output_file &out);

// Closes the output after a failure, removing our temporary file if any.
void abandon_output(output_file &out);

#endif
