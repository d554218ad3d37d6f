// cgfont's output files, written through the programs' safe writing.
#ifndef CGDOTS_CGFONT_OUTPUT_H
#define CGDOTS_CGFONT_OUTPUT_H

#include <cstddef>
#include <functional>
#include <string>

#include "files/failure.h"

// Opens the named file (- for standard output), has write write it to fd,
// and puts it in place; reports on standard error and returns false on
// failure.
bool write_through(const char *name, const std::function<failure(int fd)> &write);

// Writes bytes to the named file (- for standard output); reports on
// standard error and returns false on failure.
bool write_output(const char *name, const void *bytes, std::size_t size);

#endif
