#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int open_input(const char *name) {
  int handle;
  do
    handle = ::open(name, O_RDONLY | O_CLOEXEC);
  while (handle < 0 && errno == EINTR);
  return handle < 0 ? -errno : handle;
}

int standard_input() { return STDIN_FILENO; }

long read_input(int handle, void *bytes, std::size_t size) {
  ssize_t count;
  do
    count = ::read(handle, bytes, size);
  while (count < 0 && errno == EINTR);
  return count < 0 ? -errno : static_cast<long>(count);
}

void close_input(int handle) { ::close(handle); }

bool input_may_wait(int handle) {
  struct stat status;
  return ::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode);
}
