// Reading what a descriptor has, as every program here reads its input.
#ifndef CGDOTS_FILES_READ_SOME_H
#define CGDOTS_FILES_READ_SOME_H

#include <cstddef>

#include "files/failure.h"

// Reads up to size bytes from fd and sets count to how many came, 0 at the
// end. A read that is interrupted is tried again, and one of a non-blocking
// descriptor with nothing yet waits until input comes.
failure read_some(int fd, void *bytes, std::size_t size, std::size_t &count);

// Reads size bytes from fd as read_some() does, fewer only where the input
// ends first, and sets count to how many came.
failure read_fully(int fd, void *bytes, std::size_t size, std::size_t &count);

#endif
