#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/read_some.h"

int open_input(const char *name) {
  int handle;
  do
    handle = ::open(name, O_RDONLY | O_CLOEXEC);
  while (handle < 0 && errno == EINTR);
  return handle < 0 ? -errno : handle;
}

int standard_input() { return STDIN_FILENO; }

long read_input(int handle, void *bytes, std::size_t size) {
  return read_some(handle, bytes, size);
}

void close_input(int handle) { ::close(handle); }

// With standard output closed, an input may be given its descriptor: that
// is not the output.
bool input_is_output(int handle) {
  struct stat input, output;
  return handle != STDOUT_FILENO && ::fstat(handle, &input) == 0 &&
         ::fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(input.st_mode) &&
         input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

bool input_may_wait(int handle) {
  struct stat status;
  return ::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode);
}
