// Reading what a descriptor has, as every program here reads its input.
#ifndef CGDOTS_FILES_READ_SOME_H
#define CGDOTS_FILES_READ_SOME_H

#include <cstddef>

// Reads up to size bytes from fd: a read that is interrupted is tried again,
// and one of a non-blocking descriptor with nothing yet waits until input
// comes. Returns the count, 0 at the end, or the negative errno of the read
// that failed.
long read_some(int fd, void *bytes, std::size_t size);

// Reads size bytes from fd, fewer only where the input ends first. Returns
// the count or the negative errno of the read that failed.
long read_fully(int fd, void *bytes, std::size_t size);

#endif
