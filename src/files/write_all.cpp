/*
 * Repeats write(), moving past what each call took, until nothing is left; a size of 0 succeeds
 * without a call.
 */
#include "files/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

failure write_all(int fd, const void *bytes, std::size_t size) {
  const char *next = static_cast<const char *>(bytes);
  while (size > 0) {
    const ssize_t count = ::write(fd, next, size);
    if (count > 0) {
      next += count;
      size -= static_cast<std::size_t>(count);
    } else if (count == 0) {
      return failure(ENOSPC);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Waits with no time limit; an error on the descriptor ends the wait too, and the next write
      // reports it.
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR)
        return failure(errno);
    } else if (errno != EINTR) {
      return failure(errno);
    }
  }
  return {};
}
