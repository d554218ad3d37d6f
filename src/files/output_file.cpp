#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/open_file.h"

namespace {

// The temporary file that a signal must not leave behind.
std::atomic<const char *> removable = nullptr;
static_assert(std::atomic<const char *>::is_always_lock_free, "read in a signal handler");
// Signals whose default action ends the program: the temporary file must be
// removed before it dies.
constexpr int fatal_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ, SIGXCPU};

void remove_temporary(int signal) {
  if (const char *path = removable)
    ::unlink(path);
  ::raise(signal); // delivered, with the default action, once this returns
}

void guard_temporary(const char *path) {
  removable = path;
  for (int signal : fatal_signals) {
    struct sigaction old {};
    ::sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN)
      continue;
    struct sigaction remove {};
    remove.sa_handler = remove_temporary;
    remove.sa_flags = SA_RESETHAND;
    sigemptyset(&remove.sa_mask);
    ::sigaction(signal, &remove, nullptr);
  }
}

// The signals held off while the temporary file changes its name.
sigset_t hold_signals() {
  sigset_t held, old;
  sigemptyset(&held);
  for (int signal : fatal_signals)
    sigaddset(&held, signal);
  ::sigprocmask(SIG_BLOCK, &held, &old);
  return old;
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

failure open_temporary(const char *program, output_file &out, const struct stat *existing) {
  const std::size_t slash = out.path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  // A short name of our own: one made from the file's name could be longer
  // than the directory allows.
  std::string name = out.path.substr(0, base) + "." + program + "-XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  out.fd = ::mkstemp(pattern.data());
  if (out.fd < 0)
    return failure(errno);
  out.temporary = pattern.data();
  guard_temporary(out.temporary.c_str());
  // The new file keeps the mode and owner of the file it replaces. Where the
  // owner cannot be kept, the file stays ours and our group's, and the old
  // group's rights are not given to our group.
  mode_t mode = existing ? existing->st_mode & 0777 : new_file_mode();
  if (existing && (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) &&
      ::fchown(out.fd, existing->st_uid, existing->st_gid) != 0)
    mode &= ~mode_t{070};
  if (::fchmod(out.fd, mode) != 0) {
    const int error = errno;
    abandon_output(out);
    return failure(error);
  }
  return {};
}

// Whether rename() will refuse to replace the existing file: in a sticky
// directory only the owner of a file, or of the directory, may replace it.
bool sticky_refuses(const std::string &path, const struct stat &file) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0 || !(status.st_mode & S_ISVTX))
    return false;
  const uid_t user = ::geteuid();
  return user != 0 && file.st_uid != user && status.st_uid != user;
}

// The regular file that the output replaces, or empty. A symlink to one is
// followed, so that the file it names is replaced and the symlink stays.
std::string replaced_path(const char *name, const struct stat &status) {
  if (S_ISREG(status.st_mode))
    return name;
  if (!S_ISLNK(status.st_mode))
    return {};
  char *resolved = ::realpath(name, nullptr);
  if (!resolved)
    return {};
  std::string path = resolved;
  std::free(resolved);
  struct stat target {};
  return ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode) ? path : std::string();
}

} // namespace

failure open_output(const char *program, const char *name, output_file &out) {
  if (std::strcmp(name, "-") == 0) {
    out.name = "standard output";
    out.fd = STDOUT_FILENO;
    return {};
  }
  out.name = out.path = name;
  struct stat status {};
  if (::lstat(name, &status) != 0) {
    if (errno != ENOENT)
      return failure(errno);
    return open_temporary(program, out, nullptr);
  }
  if (const std::string path = replaced_path(name, status); !path.empty()) {
    out.path = path;
    if (::stat(path.c_str(), &status) != 0)
      return failure(errno);
    // A file that we may not write to is not replaced either.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
      return failure(errno);
    if (sticky_refuses(path, status))
      return refusal("cannot replace it: its directory is sticky and the file belongs to "
                     "another user; remove it or choose another name");
    return open_temporary(program, out, &status);
  }
  return open_file(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, out.fd);
}

failure finish_output(output_file &out) {
  const int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    abandon_output(out);
    return failure(error);
  }
  if (out.temporary.empty())
    return {};
  const sigset_t old = hold_signals();
  const bool renamed = ::rename(out.temporary.c_str(), out.path.c_str()) == 0;
  const int error = errno;
  if (renamed) {
    removable = nullptr;
    out.temporary.clear();
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (!renamed) {
    abandon_output(out);
    return failure(error);
  }
  return {};
}

void abandon_output(output_file &out) {
  if (out.fd >= 0)
    ::close(out.fd);
  out.fd = -1;
  if (!out.temporary.empty()) {
    ::unlink(out.temporary.c_str());
    removable = nullptr;
    out.temporary.clear();
  }
}
