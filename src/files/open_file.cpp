/*
 * Repeats open while it fails with EINTR; any other failure leaves fd negative.
 */
#include "files/open_file.h"

#include <fcntl.h>

#include <cerrno>

failure open_file(const char *name, int flags, int &fd) {
  do
    fd = ::open(name, flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? failure(errno) : failure();
}
