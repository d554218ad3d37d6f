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

long read_fully(int fd, void *bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const long count = read_some(fd, static_cast<unsigned char *>(bytes) + done, size - done);
    if (count < 0)
      return count;
    if (count == 0)
      break;
    done += static_cast<std::size_t>(count);
  }
  return static_cast<long>(done);
}
