#include "files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output.h"

namespace {

// Whether a read of the handle may wait: a terminal or a pipe may, a
// regular file does not. Asked once a handle; a handle number can come back
// for another file, so opening one forgets the last answer.
int asked_handle = -1;
bool may_wait = false;

bool read_may_wait(int handle) {
  if (handle != asked_handle) {
    struct stat status;
    asked_handle = handle;
    may_wait = ::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode);
  }
  return may_wait;
}

} // namespace

int open_input(const char *name) {
  int handle;
  do
    handle = ::open(name, O_RDONLY | O_CLOEXEC);
  while (handle < 0 && errno == EINTR);
  asked_handle = -1;
  return handle < 0 ? -errno : handle;
}

int standard_input() { return STDIN_FILENO; }

long read_input(int handle, void *bytes, std::size_t size) {
  // Whoever is at the other end of a pipe or a terminal sees each line's
  // glyphs before the program waits for the next line.
  if (read_may_wait(handle))
    flush_output();
  ssize_t count;
  do
    count = ::read(handle, bytes, size);
  while (count < 0 && errno == EINTR);
  return count < 0 ? -errno : static_cast<long>(count);
}

void close_input(int handle) { ::close(handle); }
