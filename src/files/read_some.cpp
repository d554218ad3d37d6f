#include "files/read_some.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

long read_some(int fd, void *bytes, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, bytes, size);
    if (count >= 0)
      return static_cast<long>(count);
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR)
        return -errno;
    } else if (errno != EINTR) {
      return -errno;
    }
  }
}
