/*
 * Calls read() until bytes, the end of the input or a lasting error comes; read_fully repeats that
 * until its buffer is full.
 */
#include "files/read_some.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

failure read_some(int fd, void *bytes, std::size_t size, std::size_t &count) {
  for (;;) {
    const ssize_t got = ::read(fd, bytes, size);
    if (got >= 0) {
      count = static_cast<std::size_t>(got);
      return {};
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, POLLIN, 0};
      // Waits with no time limit. Whatever poll reports, the next read gives the real result.
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR)
        return failure(errno);
    } else if (errno != EINTR) {
      return failure(errno);
    }
  }
}

failure read_fully(int fd, void *bytes, std::size_t size, std::size_t &count) {
  count = 0;
  while (count < size) {
    std::size_t got;
    if (const failure failed =
            read_some(fd, static_cast<unsigned char *>(bytes) + count, size - count, got))
      return failed;
    // The input's end is no failure: the caller sees it as count < size.
    if (got == 0)
      break;
    count += got;
  }
  return {};
}
