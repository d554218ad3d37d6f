// cgfont's output files, written through the programs' safe writing.
#ifndef CGDOTS_CGFONT_OUTPUT_H
#define CGDOTS_CGFONT_OUTPUT_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "files/failure.h"

// Ends cgfont with a message and status 2 where the output that option
// names may not be written, before any work: binary output onto a terminal,
// or a file that is one of the inputs (null ones are passed over). `what`
// names the output in the message: "picture" or "font".
void check_target(const char *option, const char *name, bool binary,
                  const std::vector<const char *> &inputs, const char *what);

// Opens the named file (- for standard output), calls write with its
// descriptor, and puts the file in place; reports on standard error and
// returns false on failure.
bool write_through(const char *name, const std::function<failure(int fd)> &write);

// Writes bytes to the named file (- for standard output); reports on
// standard error and returns false on failure.
bool write_output(const char *name, const void *bytes, std::size_t size);

#endif
