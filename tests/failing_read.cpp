// A shim for LD_PRELOAD that makes reading one file fail part-way: once
// CGDOTS_FAIL_AFTER bytes of the file named CGDOTS_FAIL_NAME have been read,
// every further read of it fails with EIO.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// The watched descriptor, -1 for none, is set on open, checked by read and cleared by close;
// opening the named file again moves the watch to the new descriptor and restarts the count.
int failing_fd = -1;
long delivered = 0;

void watch(const char *name, int fd) {
  const char *failing = std::getenv("CGDOTS_FAIL_NAME");
  if (fd >= 0 && failing && std::strcmp(name, failing) == 0) {
    failing_fd = fd;
    delivered = 0;
  }
}

// RTLD_NEXT searches the libraries after this one, so a wrapper reaches the real function instead
// of calling itself.
template <typename F> F next(const char *symbol) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

int open_with(const char *symbol, const char *name, int flags, va_list args) {
  // Callers pass a mode only with O_CREAT; fetching an absent argument would be undefined.
  const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
  const int fd = next<int (*)(const char *, int, ...)>(symbol)(name, flags, mode);
  watch(name, fd);
  return fd;
}

} // namespace

extern "C" int open(const char *name, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = open_with("open", name, flags, args);
  va_end(args);
  return fd;
}

extern "C" int open64(const char *name, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = open_with("open64", name, flags, args);
  va_end(args);
  return fd;
}

extern "C" ssize_t read(int fd, void *bytes, size_t size) {
  static const auto real_read = next<ssize_t (*)(int, void *, size_t)>("read");
  // With nothing watched failing_fd is -1, so a read of descriptor -1 would match without the
  // second test.
  if (fd != failing_fd || fd < 0)
    return real_read(fd, bytes, size);
  // With a limit of 100 and 64 delivered, a read of 50 is cut to 36 and the next one fails.
  const long allowed = std::atol(std::getenv("CGDOTS_FAIL_AFTER")) - delivered;
  if (allowed <= 0) {
    errno = EIO;
    return -1;
  }
  const ssize_t count = real_read(fd, bytes, std::min(size, static_cast<size_t>(allowed)));
  if (count > 0)
    delivered += count;
  return count;
}

extern "C" int close(int fd) {
  static const auto real_close = next<int (*)(int)>("close");
  // The system reuses descriptor numbers, so a stale watch would hit an unrelated file.
  if (fd == failing_fd)
    failing_fd = -1;
  return real_close(fd);
}
