// Writing a whole buffer to a descriptor, as every program here writes its
// output.
#ifndef CGDOTS_FILES_WRITE_ALL_H
#define CGDOTS_FILES_WRITE_ALL_H

#include <cstddef>

#include "files/failure.h"

// Writes all size bytes to fd, whatever the system takes at a time: a write
// that is interrupted is tried again, and one of a non-blocking descriptor
// that is full waits until it can go on. A write that takes nothing of a
// non-empty buffer fails with ENOSPC.
failure write_all(int fd, const void *bytes, std::size_t size);

#endif
