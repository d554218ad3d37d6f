#include "files/output_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/open_file.h"
#include "files/output_target.h"
#include "files/read_some.h"
#include "files/same_file.h"
#include "files/write_all.h"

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

// The folder that holds path, ending in a slash, so that a name can be put
// after it.
std::string folder_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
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

// The extended attribute that holds a file's ACL.
constexpr char access_acl[] = "system.posix_acl_access";

// Fills bytes with what call gives: a list or a value whose size it tells
// when given no room, asked again where it grew between the two calls.
template <typename Call> failure read_sized(const Call &call, std::vector<char> &bytes) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0)
      return failure(errno);
    bytes.resize(static_cast<std::size_t>(size));
    const ssize_t got = size == 0 ? 0 : call(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return {};
    }
    if (errno != ERANGE)
      return failure(errno);
  }
}

// The names of the extended attributes of the file at path, each ending in
// a NUL; none where its file system has none.
failure attribute_names(const std::string &path, std::vector<char> &names) {
  const failure failed = read_sized(
      [&](char *room, std::size_t size) { return ::llistxattr(path.c_str(), room, size); }, names);
  if (failed.error == ENOTSUP) {
    names.clear();
    return {};
  }
  return failed;
}

// The value of the file's attribute; gone where it was removed since it
// was listed.
failure attribute_value(const std::string &path, const char *name, std::vector<char> &value,
                        bool &gone) {
  const failure failed = read_sized(
      [&](char *room, std::size_t size) { return ::lgetxattr(path.c_str(), name, room, size); },
      value);
  gone = failed.error == ENODATA;
  return gone ? failure() : failed;
}

// Gives the temporary file the extended attributes of the file it is to
// replace, its ACL among them; sets given to false where the user may not
// give one (a security.* or trusted.* attribute, say).
failure copy_attributes(const output_file &out, bool &given) {
  given = true;
  std::vector<char> names, value;
  if (failure failed = attribute_names(out.path, names))
    return failed;
  bool has_acl = false;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
    const char *name = &names[at];
    bool gone = false;
    if (failure failed = attribute_value(out.path, name, value, gone))
      return failed;
    if (gone)
      continue;
    has_acl = has_acl || std::strcmp(name, access_acl) == 0;
    if (::fsetxattr(out.fd, name, value.data(), value.size(), 0) != 0) {
      const int error = errno;
      given = !(error == EPERM || error == EACCES || error == ENOTSUP || error == ENOSPC ||
                error == E2BIG);
      return given ? failure(error) : failure();
    }
  }
  // A folder's default ACL gives a new file an ACL the old one did not have.
  if (!has_acl && ::fremovexattr(out.fd, access_acl) != 0 && errno != ENODATA && errno != ENOTSUP)
    return failure(errno);
  return {};
}

// Gives the temporary file the owner, group, mode and extended attributes of
// the file it is to replace; sets kept to false where one of them cannot be
// given, so that the file is written into instead.
failure take_over(output_file &out, const struct stat &existing, bool &kept) {
  kept = false;
  // A new file takes the group of a set-group-ID folder, else the user's.
  struct stat made {};
  if (::fstat(out.fd, &made) != 0)
    return failure(errno);
  if ((made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) &&
      ::fchown(out.fd, existing.st_uid, existing.st_gid) != 0)
    return {};
  // After fchown, which clears the set-user-ID and set-group-ID bits.
  if (::fchmod(out.fd, existing.st_mode & 07777) != 0)
    return failure(errno);
  if (failure failed = copy_attributes(out, kept); failed || !kept)
    return failed;
  // The kernel clears without a word a set-group-ID bit that the user may
  // not give (a group the user is not in, taken from the folder).
  if (::fstat(out.fd, &made) != 0)
    return failure(errno);
  kept = (made.st_mode & 07777) == (existing.st_mode & 07777);
  out.mode = existing.st_mode & 07777;
  return {};
}

// Opens the file to be written into, as `cat > FILE` writes it, and the
// anonymous file that takes the output until it is whole. The file opened
// must be the one looked at: in a folder that others write into, another
// file (a hard link to someone else's, a FIFO that would wait for a reader)
// may have been put in its place since.
failure open_in_place(const char *program, output_file &out, const struct stat &existing) {
  const failure replaced = refusal("replaced by another file while it was being opened");
  const int flags = O_WRONLY | O_NOCTTY | O_NOFOLLOW;
  failure failed = open_file(out.path.c_str(), flags | O_NONBLOCK, out.in_place);
  // A lease on the file (a file server's) makes an opening that may not
  // wait fail, where the shell's waits until the lease is given up.
  if (failed.error == EWOULDBLOCK)
    failed = open_file(out.path.c_str(), flags, out.in_place);
  // A symbolic link (O_NOFOLLOW) or a FIFO that no one reads (O_NONBLOCK)
  // where a regular file was.
  if (failed)
    return failed.error == ELOOP || failed.error == ENXIO ? replaced : failed;
  struct stat opened {};
  if (::fstat(out.in_place, &opened) != 0)
    failed = failure(errno);
  else if (!S_ISREG(opened.st_mode) || !same_file(opened, existing))
    failed = replaced;
  else if (out.fd = ::memfd_create(program, MFD_CLOEXEC); out.fd < 0)
    failed = failure(errno);
  if (failed) {
    ::close(out.in_place);
    out.in_place = -1;
  }
  return failed;
}

failure replace_or_write_into(const char *program, output_file &out, const struct stat &existing) {
  // What cannot be written into is not replaced either.
  if (::faccessat(AT_FDCWD, out.path.c_str(), W_OK, AT_EACCESS) != 0)
    return failure(errno);
  // A second link would go on naming the old file.
  if (existing.st_nlink > 1)
    return open_in_place(program, out, existing);
  if (const int error = make_temporary(program, out)) {
    if (error == EACCES || error == EPERM)
      return open_in_place(program, out, existing);
    return failure(error);
  }
  bool kept = false;
  const failure failed = take_over(out, existing, kept);
  if (failed || !kept) {
    abandon_output(out);
    return failed ? failed : open_in_place(program, out, existing);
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

// Writes the output, whole in out.fd, into the file written in place.
failure fill_in_place(const output_file &out) {
  struct stat staged {};
  if (::fstat(out.fd, &staged) != 0)
    return failure(errno);
  // Its space first, so that a disk too full for it leaves the old file
  // whole; a file system that cannot reserve space is written all the same.
  int reserved = 0;
  if (staged.st_size > 0)
    do
      reserved = ::fallocate(out.in_place, FALLOC_FL_KEEP_SIZE, 0, staged.st_size);
    while (reserved != 0 && errno == EINTR);
  if (reserved != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
    return failure(errno);
  if (::lseek(out.fd, 0, SEEK_SET) != 0)
    return failure(errno);
  for (;;) {
    char bytes[65536];
    std::size_t count = 0;
    if (failure failed = read_some(out.fd, bytes, sizeof bytes, count))
      return failed;
    if (count == 0)
      break;
    if (failure failed = write_all(out.in_place, bytes, count))
      return failed;
  }
  // What the old file held past the new end goes.
  int cut = 0;
  do
    cut = ::ftruncate(out.in_place, staged.st_size);
  while (cut != 0 && errno == EINTR);
  return cut != 0 ? failure(errno) : failure();
}

failure finish_in_place(output_file &out) {
  // A signal that ends the program (Ctrl-C, say) waits until the file is
  // written and cut: dying part way would leave the start of the output
  // over the rest of the old file.
  const sigset_t old = hold_signals();
  failure failed = fill_in_place(out);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  ::close(out.fd);
  out.fd = -1;
  if (::close(out.in_place) != 0 && !failed)
    failed = failure(errno);
  out.in_place = -1;
  return failed;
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
  if (out.in_place >= 0)
    return finish_in_place(out);
  const int fd = out.fd;
  out.fd = -1;
  failure failed;
  if ((out.mode & (S_ISUID | S_ISGID)) && ::fchmod(fd, out.mode) != 0)
    failed = failure(errno);
  // A crash after the rename must not leave an empty file in its place.
  else if (!out.temporary.empty() && ::fsync(fd) != 0)
    failed = failure(errno);
  if (failed) {
    ::close(fd);
    abandon_output(out);
    return failed;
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
  if (out.in_place >= 0)
    ::close(out.in_place);
  out.in_place = -1;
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
