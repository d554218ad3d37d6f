// A shim for LD_PRELOAD that makes the system calls of a program fail or
// come up short, as the system may. It knows nothing of the program it is
// loaded into: each part is turned on by its variable.
//
// One fault at a chosen call, for a sweep over every call of every kind:
//   CGDOTS_FAULT=KIND:N:ERROR     the Nth call of KIND fails with ERROR.
//       KIND: open (open, open64), read, write (every descriptor but
//       standard error's, so that a message still goes out), vmsplice,
//       fcntl, fstat, mmap, madvise, close, mkstemp (mkstemp, mkostemp),
//       rename, fchmod, fchown, fsync, fallocate, ftruncate, memfd_create,
//       listxattr (llistxattr), getxattr (lgetxattr), setxattr (fsetxattr),
//       removexattr (fremovexattr).
//       ERROR: an errno name (EIO, ENOSPC, EFBIG, EPIPE, ENOMEM, EACCES,
//       EPERM, EMFILE, EINVAL, EINTR, EOPNOTSUPP, E2BIG); EAGAIN, which only a pipe or a socket
//       gives and which makes it non-blocking first, as when the program is
//       handed a non-blocking descriptor; "short", a read, write or
//       vmsplice that takes half of what it is asked; "nothing", a write
//       that takes nothing; a signal (SIGHUP, SIGPIPE, SIGALRM, SIGUSR1,
//       SIGTERM, or SIG and its number), raised just before the call, which
//       is then made as it would have been.
//       A call that ERROR cannot apply to (EAGAIN of a file, "short" of a
//       single byte) is not counted. A close that fails still closes.
//   CGDOTS_FAULT_LOG=FILE         a line "KIND N ERROR FILE" once the fault
//                                 is injected, so that a sweep knows when N
//                                 has passed the last call; FILE is what
//                                 the descriptor is open on (rename: the
//                                 name it gives), or "-"
//
// Fixed faults, for the tests of one behaviour:
//   CGDOTS_WRITE_TAKES_NOTHING    every write() to standard output returns 0
//   CGDOTS_REFUSE_VMSPLICE_AFTER  N: vmsplice() hands over at most 100000
//                                 bytes a call for N calls, then fails (EINVAL)
//   CGDOTS_REFUSE_HUGE_PAGES      madvise(MADV_HUGEPAGE) fails (EINVAL)
//   CGDOTS_WITHHOLD_HUGE_PAGES    madvise(MADV_HUGEPAGE) succeeds, but asks
//                                 for small pages instead, as when the
//                                 kernel finds no huge page at the fault
//   CGDOTS_HANDED_LOG             FILE: a line with the byte count of each
//                                 vmsplice() that handed pages over
//   CGDOTS_WRITTEN_LOG            FILE: a line with the count of each
//                                 write() to standard output
//   CGDOTS_READ_AT_MOST           N: every read() takes at most N bytes, as
//                                 a pipe that the writer fills slowly gives
//   CGDOTS_FAIL_NAME, CGDOTS_FAIL_AFTER
//                                 once CGDOTS_FAIL_AFTER bytes of the file
//                                 named CGDOTS_FAIL_NAME have been read,
//                                 every further read of it fails (EIO)
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename F> F next(const char *symbol) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

#define REAL(name, type) static const auto real_##name = next<type>(#name)

ssize_t real_write(int fd, const void *bytes, size_t size) {
  REAL(write, ssize_t(*)(int, const void *, size_t));
  return real_write(fd, bytes, size);
}

int real_fcntl(int fd, int command, long arg) {
  REAL(fcntl, int (*)(int, int, ...));
  return real_fcntl(fd, command, arg);
}

int real_open(const char *symbol, const char *name, int flags, mode_t mode) {
  return next<int (*)(const char *, int, ...)>(symbol)(name, flags, mode);
}

void append_line(const char *file, const char *line) {
  const int fd = real_open("open", file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0)
    return;
  if (real_write(fd, line, std::strlen(line)) < 0)
    std::perror("fault_shim");
  REAL(close, int (*)(int));
  real_close(fd);
}

// The one fault of CGDOTS_FAULT.

enum class outcome { none, fail, shorten, take_nothing };

constexpr struct {
  const char *name;
  int value;
} signals[] = {{"SIGHUP", SIGHUP},
               {"SIGPIPE", SIGPIPE},
               {"SIGALRM", SIGALRM},
               {"SIGUSR1", SIGUSR1},
               {"SIGTERM", SIGTERM}};

constexpr struct {
  const char *name;
  int value;
} errors[] = {{"EIO", EIO},
              {"ENOSPC", ENOSPC},
              {"EFBIG", EFBIG},
              {"EPIPE", EPIPE},
              {"ENOMEM", ENOMEM},
              {"EACCES", EACCES},
              {"EPERM", EPERM},
              {"EMFILE", EMFILE},
              {"EINVAL", EINVAL},
              {"EINTR", EINTR},
              {"EAGAIN", EAGAIN},
              {"EBUSY", EBUSY},
              {"EOPNOTSUPP", EOPNOTSUPP},
              {"E2BIG", E2BIG}};

struct fault_setting {
  char kind[16] = "";
  long at = 0;
  char error_name[16] = "";
  int error = 0;        // 0 for "short" and "nothing"
  bool shorten = false; // "short"
  bool nothing = false; // "nothing"
  int signal = 0;       // the signal raised instead of an error
  long calls = 0;       // the calls of kind counted so far
};

fault_setting read_setting() {
  fault_setting s;
  const char *text = std::getenv("CGDOTS_FAULT");
  if (!text || std::sscanf(text, "%15[^:]:%ld:%15s", s.kind, &s.at, s.error_name) != 3)
    return s;
  s.shorten = std::strcmp(s.error_name, "short") == 0;
  s.nothing = std::strcmp(s.error_name, "nothing") == 0;
  for (const auto &e : errors)
    if (std::strcmp(s.error_name, e.name) == 0)
      s.error = e.value;
  for (const auto &e : signals)
    if (std::strcmp(s.error_name, e.name) == 0)
      s.signal = e.value;
  if (std::strncmp(s.error_name, "SIG", 3) == 0 && s.error_name[3] >= '0' && s.error_name[3] <= '9')
    s.signal = std::atoi(s.error_name + 3);
  if (!s.shorten && !s.nothing && s.error == 0 && s.signal == 0) {
    std::fprintf(stderr, "fault_shim: %s: unknown error\n", s.error_name);
    std::abort();
  }
  return s;
}

// Read once the shim is loaded: the sanitizers' runtime may write before the
// program's environment is at hand, and those calls are not counted.
fault_setting the_setting;
bool setting_read = false;

[[gnu::constructor]] void read_the_setting() {
  the_setting = read_setting();
  setting_read = true;
}

fault_setting &setting() { return the_setting; }

bool is_pipe_or_socket(int fd) {
  struct stat status;
  REAL(fstat, int (*)(int, struct stat *));
  return real_fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

// What the descriptor is open on, for the log.
void name_of(int fd, const char *given, char *name, size_t size) {
  std::snprintf(name, size, "-");
  if (given) {
    std::snprintf(name, size, "%s", given);
  } else if (fd >= 0) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    REAL(readlink, ssize_t(*)(const char *, char *, size_t));
    const ssize_t length = real_readlink(link, name, size - 1);
    if (length > 0)
      name[length] = '\0';
  }
}

// What the call of kind on fd (-1 for none) of size bytes (0 where it has
// no size) meets; sets errno for outcome::fail. A call on a name gives it
// as `named`, for the log.
outcome fault(const char *kind, int fd = -1, size_t size = 0, const char *named = nullptr) {
  fault_setting &s = setting();
  if (!setting_read || s.at == 0 || std::strcmp(kind, s.kind) != 0)
    return outcome::none;
  if (s.error == EAGAIN && (fd < 0 || !is_pipe_or_socket(fd)))
    return outcome::none;
  if ((s.shorten && size < 2) || (s.nothing && size == 0))
    return outcome::none;
  if (++s.calls != s.at)
    return outcome::none;
  if (const char *log = std::getenv("CGDOTS_FAULT_LOG")) {
    char name[4096];
    name_of(fd, named, name, sizeof name);
    char line[4096 + 128];
    std::snprintf(line, sizeof line, "%s %ld %s %s\n", s.kind, s.at, s.error_name, name);
    append_line(log, line);
  }
  if (s.signal) {
    const int saved = errno;
    ::raise(s.signal);
    errno = saved;
    return outcome::none;
  }
  if (s.shorten)
    return outcome::shorten;
  if (s.nothing)
    return outcome::take_nothing;
  if (s.error == EAGAIN)
    real_fcntl(fd, F_SETFL, real_fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
  errno = s.error;
  return outcome::fail;
}

// The file whose reads fail part-way (CGDOTS_FAIL_NAME).
int failing_fd = -1;
long delivered = 0;

void watch(const char *name, int fd) {
  const char *failing = std::getenv("CGDOTS_FAIL_NAME");
  if (fd >= 0 && failing && std::strcmp(name, failing) == 0) {
    failing_fd = fd;
    delivered = 0;
  }
}

void log_handed(ssize_t count) {
  const char *name = std::getenv("CGDOTS_HANDED_LOG");
  if (!name || count <= 0)
    return;
  char line[32];
  std::snprintf(line, sizeof line, "%zd\n", count);
  append_line(name, line);
}

long vmsplice_calls = 0;

} // namespace

extern "C" int open(const char *name, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  if (fault("open", -1, 0, name) == outcome::fail)
    return -1;
  const int fd = real_open("open", name, flags, mode);
  watch(name, fd);
  return fd;
}

extern "C" int open64(const char *, int, ...) __attribute__((alias("open")));

extern "C" ssize_t read(int fd, void *bytes, size_t size) {
  REAL(read, ssize_t(*)(int, void *, size_t));
  switch (fault("read", fd, size)) {
  case outcome::fail: return -1;
  case outcome::shorten: size /= 2; break;
  default: break;
  }
  static const long at_most =
      std::getenv("CGDOTS_READ_AT_MOST") ? std::atol(std::getenv("CGDOTS_READ_AT_MOST")) : 0;
  if (at_most > 0)
    size = std::min(size, static_cast<size_t>(at_most));
  if (fd != failing_fd || fd < 0)
    return real_read(fd, bytes, size);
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

extern "C" ssize_t write(int fd, const void *bytes, size_t size) {
  if (fd != STDERR_FILENO) {
    switch (fault("write", fd, size)) {
    case outcome::fail: return -1;
    case outcome::take_nothing: return 0;
    case outcome::shorten: size /= 2; break;
    default: break;
    }
  }
  if (fd == STDOUT_FILENO && std::getenv("CGDOTS_WRITE_TAKES_NOTHING"))
    return 0;
  const ssize_t count = real_write(fd, bytes, size);
  if (const char *log = std::getenv("CGDOTS_WRITTEN_LOG"); log && fd == STDOUT_FILENO) {
    char line[32];
    std::snprintf(line, sizeof line, "%zd\n", count);
    append_line(log, line);
  }
  return count;
}

extern "C" ssize_t vmsplice(int fd, const struct iovec *pieces, unsigned long count,
                            unsigned int flags) {
  REAL(vmsplice, ssize_t(*)(int, const struct iovec *, unsigned long, unsigned int));
  iovec first = count > 0 ? pieces[0] : iovec{};
  switch (fault("vmsplice", fd, first.iov_len)) {
  case outcome::fail: return -1;
  case outcome::shorten:
    first.iov_len /= 2;
    pieces = &first;
    count = 1;
    break;
  default: break;
  }
  ssize_t handed;
  if (const char *after = std::getenv("CGDOTS_REFUSE_VMSPLICE_AFTER")) {
    if (vmsplice_calls++ >= std::atol(after) || count != 1) {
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

extern "C" int fcntl(int fd, int command, ...) {
  va_list args;
  va_start(args, command);
  const long arg = va_arg(args, long);
  va_end(args);
  if (fault("fcntl", fd) == outcome::fail)
    return -1;
  return real_fcntl(fd, command, arg);
}

// The same call under its other name (on 64-bit systems glibc's two are one).
extern "C" int fcntl64(int, int, ...) __attribute__((alias("fcntl")));

extern "C" int fstat(int fd, struct stat *status) {
  REAL(fstat, int (*)(int, struct stat *));
  if (fault("fstat", fd) == outcome::fail)
    return -1;
  return real_fstat(fd, status);
}

extern "C" int fstat64(int fd, struct stat64 *status) {
  REAL(fstat64, int (*)(int, struct stat64 *));
  if (fault("fstat", fd) == outcome::fail)
    return -1;
  return real_fstat64(fd, status);
}

extern "C" void *mmap(void *at, size_t size, int protection, int flags, int fd, off_t offset) {
  REAL(mmap, void *(*)(void *, size_t, int, int, int, off_t));
  if (fault("mmap", fd) == outcome::fail)
    return MAP_FAILED;
  return real_mmap(at, size, protection, flags, fd, offset);
}

extern "C" void *mmap64(void *at, size_t size, int protection, int flags, int fd, off64_t offset) {
  REAL(mmap64, void *(*)(void *, size_t, int, int, int, off64_t));
  if (fault("mmap", fd) == outcome::fail)
    return MAP_FAILED;
  return real_mmap64(at, size, protection, flags, fd, offset);
}

extern "C" int madvise(void *at, size_t size, int advice) {
  REAL(madvise, int (*)(void *, size_t, int));
  if (fault("madvise") == outcome::fail)
    return -1;
  if (advice == MADV_HUGEPAGE && std::getenv("CGDOTS_REFUSE_HUGE_PAGES")) {
    errno = EINVAL;
    return -1;
  }
  if (advice == MADV_HUGEPAGE && std::getenv("CGDOTS_WITHHOLD_HUGE_PAGES"))
    return real_madvise(at, size, MADV_NOHUGEPAGE);
  return real_madvise(at, size, advice);
}

extern "C" int close(int fd) {
  REAL(close, int (*)(int));
  if (fd == failing_fd)
    failing_fd = -1;
  if (fault("close", fd) == outcome::fail) {
    const int error = errno;
    real_close(fd); // Linux frees the descriptor whatever close reports
    errno = error;
    return -1;
  }
  return real_close(fd);
}

extern "C" int mkstemp(char *pattern) {
  REAL(mkstemp, int (*)(char *));
  if (fault("mkstemp") == outcome::fail)
    return -1;
  return real_mkstemp(pattern);
}

extern "C" int mkostemp(char *pattern, int flags) {
  REAL(mkostemp, int (*)(char *, int));
  if (fault("mkstemp") == outcome::fail)
    return -1;
  return real_mkostemp(pattern, flags);
}

extern "C" int rename(const char *from, const char *to) {
  REAL(rename, int (*)(const char *, const char *));
  if (fault("rename", -1, 0, to) == outcome::fail)
    return -1;
  return real_rename(from, to);
}

extern "C" int fchmod(int fd, mode_t mode) {
  REAL(fchmod, int (*)(int, mode_t));
  if (fault("fchmod", fd) == outcome::fail)
    return -1;
  return real_fchmod(fd, mode);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) {
  REAL(fchown, int (*)(int, uid_t, gid_t));
  if (fault("fchown", fd) == outcome::fail)
    return -1;
  return real_fchown(fd, owner, group);
}

extern "C" int fsync(int fd) {
  REAL(fsync, int (*)(int));
  if (fault("fsync", fd) == outcome::fail)
    return -1;
  return real_fsync(fd);
}

extern "C" int fallocate(int fd, int mode, off_t offset, off_t size) {
  REAL(fallocate, int (*)(int, int, off_t, off_t));
  if (fault("fallocate", fd) == outcome::fail)
    return -1;
  return real_fallocate(fd, mode, offset, size);
}

extern "C" int fallocate64(int, int, off64_t, off64_t) __attribute__((alias("fallocate")));

extern "C" int ftruncate(int fd, off_t size) {
  REAL(ftruncate, int (*)(int, off_t));
  if (fault("ftruncate", fd) == outcome::fail)
    return -1;
  return real_ftruncate(fd, size);
}

extern "C" int ftruncate64(int, off64_t) __attribute__((alias("ftruncate")));

extern "C" int memfd_create(const char *name, unsigned int flags) {
  REAL(memfd_create, int (*)(const char *, unsigned int));
  if (fault("memfd_create") == outcome::fail)
    return -1;
  return real_memfd_create(name, flags);
}

extern "C" ssize_t llistxattr(const char *path, char *names, size_t size) {
  REAL(llistxattr, ssize_t(*)(const char *, char *, size_t));
  if (fault("listxattr", -1, 0, path) == outcome::fail)
    return -1;
  return real_llistxattr(path, names, size);
}

extern "C" ssize_t lgetxattr(const char *path, const char *name, void *value, size_t size) {
  REAL(lgetxattr, ssize_t(*)(const char *, const char *, void *, size_t));
  if (fault("getxattr", -1, 0, path) == outcome::fail)
    return -1;
  return real_lgetxattr(path, name, value, size);
}

extern "C" int fsetxattr(int fd, const char *name, const void *value, size_t size, int flags) {
  REAL(fsetxattr, int (*)(int, const char *, const void *, size_t, int));
  if (fault("setxattr", fd) == outcome::fail)
    return -1;
  return real_fsetxattr(fd, name, value, size, flags);
}

extern "C" int fremovexattr(int fd, const char *name) {
  REAL(fremovexattr, int (*)(int, const char *));
  if (fault("removexattr", fd) == outcome::fail)
    return -1;
  return real_fremovexattr(fd, name);
}
