// A shim for LD_PRELOAD between cgdots and its standard output, each part
// turned on by its variable:
//   CGDOTS_WRITE_TAKES_NOTHING    every write() to standard output returns 0
//   CGDOTS_REFUSE_VMSPLICE_AFTER  N: vmsplice() hands over at most 100000
//                                 bytes a call for N calls, then fails (EINVAL)
//   CGDOTS_REFUSE_HUGE_PAGES      madvise(MADV_HUGEPAGE) fails (EINVAL)
//   CGDOTS_WITHHOLD_HUGE_PAGES    madvise(MADV_HUGEPAGE) succeeds, but asks
//                                 for small pages instead, as when the
//                                 kernel finds no huge page at the fault
//   CGDOTS_HANDED_LOG             FILE: a line with the byte count of each
//                                 vmsplice() that handed pages over
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename F> F next(const char *symbol) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

ssize_t real_write(int fd, const void *bytes, size_t size) {
  static const auto write_it = next<ssize_t (*)(int, const void *, size_t)>("write");
  return write_it(fd, bytes, size);
}

void log_handed(ssize_t count) {
  const char *name = std::getenv("CGDOTS_HANDED_LOG");
  if (!name || count <= 0)
    return;
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0)
    return;
  char line[32];
  const int length = std::snprintf(line, sizeof line, "%zd\n", count);
  if (real_write(fd, line, static_cast<size_t>(length)) < 0)
    std::perror("output_shim");
  ::close(fd);
}

long calls = 0;

} // namespace

extern "C" ssize_t write(int fd, const void *bytes, size_t size) {
  if (fd == STDOUT_FILENO && std::getenv("CGDOTS_WRITE_TAKES_NOTHING"))
    return 0;
  return real_write(fd, bytes, size);
}

extern "C" ssize_t vmsplice(int fd, const struct iovec *pieces, unsigned long count,
                            unsigned int flags) {
  static const auto real_vmsplice =
      next<ssize_t (*)(int, const struct iovec *, unsigned long, unsigned int)>("vmsplice");
  ssize_t handed;
  if (const char *after = std::getenv("CGDOTS_REFUSE_VMSPLICE_AFTER")) {
    if (calls++ >= std::atol(after) || count != 1) {
      errno = EINVAL;
      return -1;
    }
    iovec piece = pieces[0];
    piece.iov_len = std::min<size_t>(piece.iov_len, 100000);
    handed = real_vmsplice(fd, &piece, 1, flags);
  } else {
    handed = real_vmsplice(fd, pieces, count, flags);
  }
  log_handed(handed);
  return handed;
}

extern "C" int madvise(void *at, size_t size, int advice) {
  static const auto real_madvise = next<int (*)(void *, size_t, int)>("madvise");
  if (advice == MADV_HUGEPAGE && std::getenv("CGDOTS_REFUSE_HUGE_PAGES")) {
    errno = EINVAL;
    return -1;
  }
  if (advice == MADV_HUGEPAGE && std::getenv("CGDOTS_WITHHOLD_HUGE_PAGES"))
    return real_madvise(at, size, MADV_NOHUGEPAGE);
  return real_madvise(at, size, advice);
}
