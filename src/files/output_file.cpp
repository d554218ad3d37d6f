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
#include "files/output_target.h"

namespace {

// The temporary file that a signal must not leave behind.
std::atomic<const char *> removable = nullptr;
static_assert(std::atomic<const char *>::is_always_lock_free, "read in a signal handler");

// Whether the signal's default action ends the program, so that the
// temporary file must be removed before it dies. The others are ignored,
// stop the program or go on with it; SIGKILL cannot be caught.
bool ends_the_program(int signal) {
  switch (signal) {
  case SIGKILL:
  case SIGCHLD:
  case SIGCONT:
  case SIGSTOP:
  case SIGTSTP:
  case SIGTTIN:
  case SIGTTOU:
  case SIGURG:
  case SIGWINCH: return false;
  default: return true;
  }
}

// The actions the program had before the temporary file was made, put back
// once it is gone; an ignored signal (as under nohup) is left ignored.
struct sigaction earlier[NSIG];
bool guarded[NSIG];

sigset_t fatal_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal = 1; signal < NSIG; ++signal)
    if (ends_the_program(signal))
      sigaddset(&set, signal);
  return set;
}

// Also run at exit(): a program that ends so (out of memory, say) before its
// output is in place must not leave the temporary file either.
void remove_temporary_at_exit() {
  if (const char *path = removable)
    ::unlink(path);
}

void remove_temporary(int signal) {
  remove_temporary_at_exit();
  ::raise(signal); // delivered, with the default action, once this returns
}

void guard_temporary(const char *path) {
  static const bool at_exit = std::atexit(remove_temporary_at_exit) == 0;
  (void)at_exit;
  removable = path;
  struct sigaction remove {};
  remove.sa_handler = remove_temporary;
  remove.sa_flags = SA_RESETHAND;
  remove.sa_mask = fatal_signals();
  for (int signal = 1; signal < NSIG; ++signal) {
    // The C library keeps some real-time signals for itself and refuses them.
    if (!ends_the_program(signal) || ::sigaction(signal, nullptr, &earlier[signal]) != 0 ||
        earlier[signal].sa_handler == SIG_IGN)
      continue;
    guarded[signal] = ::sigaction(signal, &remove, nullptr) == 0;
  }
}

void unguard_temporary() {
  removable = nullptr;
  for (int signal = 1; signal < NSIG; ++signal)
    if (guarded[signal]) {
      ::sigaction(signal, &earlier[signal], nullptr);
      guarded[signal] = false;
    }
}

// Holds off the signals that end the program, returning the mask before.
sigset_t hold_signals() {
  const sigset_t held = fatal_signals();
  sigset_t old;
  ::sigprocmask(SIG_BLOCK, &held, &old);
  return old;
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string folder_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Makes the temporary file beside path; returns the errno of the failure,
// or 0.
int make_temporary(const char *program, output_file &out) {
  // A short name of our own: one made from FILE's could pass the longest
  // name the directory takes.
  const std::string name = folder_of(out.path) + "." + program + "-XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  // No signal may come between the file's making and its guard.
  const sigset_t old = hold_signals();
  out.fd = ::mkstemp(pattern.data());
  const int error = errno;
  if (out.fd >= 0) {
    out.temporary = pattern.data();
    guard_temporary(out.temporary.c_str());
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  return out.fd < 0 ? error : 0;
}

// Gives the temporary file the owner, group and mode of the file it is to
// replace; returns false where the owner or group cannot be given.
bool take_over(const output_file &out, const struct stat &existing, int &error) {
  error = 0;
  // A new file takes the group of a set-group-ID folder, else the user's.
  struct stat made {};
  if (::fstat(out.fd, &made) != 0) {
    error = errno;
    return true;
  }
  if ((made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) &&
      ::fchown(out.fd, existing.st_uid, existing.st_gid) != 0)
    return false;
  // After fchown, which clears the set-user-ID and set-group-ID bits.
  if (::fchmod(out.fd, existing.st_mode & 07777) != 0)
    error = errno;
  return true;
}

// Truncates the file and writes into it, as `cat > FILE` does.
failure open_in_place(output_file &out) {
  return open_file(out.path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_NOFOLLOW, out.fd);
}

failure replace_or_write_into(const char *program, output_file &out, const struct stat &existing) {
  // What cannot be written into is not replaced either.
  if (::faccessat(AT_FDCWD, out.path.c_str(), W_OK, AT_EACCESS) != 0)
    return failure(errno);
  // A second link would go on naming the old file.
  if (existing.st_nlink > 1)
    return open_in_place(out);
  if (const int error = make_temporary(program, out)) {
    if (error == EACCES || error == EPERM)
      return open_in_place(out);
    return failure(error);
  }
  int error = 0;
  if (!take_over(out, existing, error)) {
    abandon_output(out);
    return open_in_place(out);
  }
  if (error) {
    abandon_output(out);
    return failure(error);
  }
  return {};
}

failure create(const char *program, output_file &out) {
  if (const int error = make_temporary(program, out))
    return failure(error);
  if (::fchmod(out.fd, new_file_mode()) != 0) {
    const int error = errno;
    abandon_output(out);
    return failure(error);
  }
  return {};
}

// Once renamed, the file's new name is written to the disk with its folder;
// the file is in place by then, so a failure here is not the output's.
void flush_folder(const std::string &path) {
  int fd = -1;
  if (!open_file(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY, fd)) {
    ::fsync(fd);
    ::close(fd);
  }
}

} // namespace

failure open_output(const char *program, const char *name, output_file &out) {
  if (std::strcmp(name, "-") == 0) {
    out.name = "standard output";
    out.fd = STDOUT_FILENO;
    return {};
  }
  out.name = name;
  output_target target;
  if (failure failed = find_target(name, target))
    return failed;
  if (target.descriptor >= 0) {
    out.fd = target.descriptor;
    return {};
  }
  out.path = target.path;
  if (!target.exists)
    return create(program, out);
  if (S_ISREG(target.status.st_mode))
    return replace_or_write_into(program, out, target.status);
  return open_file(out.path.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW, out.fd);
}

failure finish_output(output_file &out) {
  const int fd = out.fd;
  out.fd = -1;
  // A crash after the rename must not leave an empty file in its place.
  if (!out.temporary.empty() && ::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    abandon_output(out);
    return failure(error);
  }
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
    unguard_temporary();
    out.temporary.clear();
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (!renamed) {
    abandon_output(out);
    return failure(error);
  }
  flush_folder(out.path);
  return {};
}

void abandon_output(output_file &out) {
  if (out.fd >= 0)
    ::close(out.fd);
  out.fd = -1;
  if (!out.temporary.empty()) {
    const sigset_t old = hold_signals();
    ::unlink(out.temporary.c_str());
    unguard_temporary();
    out.temporary.clear();
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
  }
}

failure write_whole_output(const char *program, const char *name,
                           const std::function<failure(int fd)> &write, output_file &out) {
  failure failed = open_output(program, name, out);
  if (failed)
    return failed;
  failed = write(out.fd);
  if (failed) {
    abandon_output(out);
    return failed;
  }
  return finish_output(out);
}
