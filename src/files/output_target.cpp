#include "files/output_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/same_file.h"

namespace {

// The most links a name may pass through, as the kernel allows.
constexpr int most_links = 40;

// The parts of a name between its slashes, last first, so that the next to
// follow is at the back.
void push_parts(const std::string &name, std::vector<std::string> &parts) {
  std::size_t end = name.size();
  while (end > 0) {
    const std::size_t slash = name.rfind('/', end - 1);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (end > start)
      parts.push_back(name.substr(start, end - start));
    if (slash == std::string::npos)
      break;
    end = slash;
  }
}

// The path of the folders followed so far.
std::string path_of(bool absolute, const std::vector<std::string> &folders) {
  std::string path = absolute ? "/" : "";
  for (const std::string &folder : folders)
    path += folder + "/";
  return path.empty() ? "./" : path;
}

bool all_digits(const std::string &text) {
  return !text.empty() && text.size() < 10 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether the folders are this process's own list of descriptors:
// /proc/PID/fd or /proc/PID/task/TID/fd, which /proc/self, /dev/fd and
// /dev/stdout lead to.
bool descriptor_folder(bool absolute, const std::vector<std::string> &folders) {
  const std::string pid = std::to_string(::getpid());
  const std::size_t n = folders.size();
  if (!absolute || n < 3 || folders[0] != "proc" || folders[1] != pid || folders[n - 1] != "fd")
    return false;
  return n == 3 || (n == 5 && folders[2] == "task" && all_digits(folders[3]));
}

// The kernel's protected_symlinks rule: in a sticky folder that others may
// write into, a link that someone else planted is not followed.
bool may_follow(const std::string &folder, const struct stat &link) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0)
    return false;
  const bool shared = (status.st_mode & S_ISVTX) && (status.st_mode & S_IWOTH);
  return !shared || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

std::string read_link(const std::string &path) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t size = ::readlink(path.c_str(), text.data(), text.size());
    if (size < 0)
      return {};
    if (static_cast<std::size_t>(size) < text.size())
      return text.substr(0, static_cast<std::size_t>(size));
    text.resize(text.size() * 2);
  }
}

failure descriptor_target(const std::string &part, output_target &target) {
  target.descriptor = std::stoi(part);
  const int flags = ::fcntl(target.descriptor, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
    return failure(EBADF);
  return {};
}

} // namespace

failure find_target(const char *name, output_target &target) {
  target = {};
  const std::string given = name;
  if (given.empty())
    return failure(ENOENT); // as open("") fails
  bool absolute = given[0] == '/';
  const bool folder_named = given.back() == '/';
  std::vector<std::string> parts, folders;
  push_parts(given, parts);
  int links = 0;
  while (!parts.empty()) {
    const std::string part = parts.back();
    parts.pop_back();
    if (part == ".")
      continue;
    if (part == "..") {
      // Every folder followed so far is a folder, not a link, so its parent
      // is the one above it in the path.
      if (!folders.empty() && folders.back() != "..")
        folders.pop_back();
      else if (!absolute)
        folders.push_back(part);
      continue;
    }
    const std::string folder = path_of(absolute, folders);
    const bool last = parts.empty();
    if (last && !folder_named && descriptor_folder(absolute, folders) && all_digits(part))
      return descriptor_target(part, target);
    const std::string path = folder + part;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT || !last)
        return failure(errno);
      if (folder_named)
        return failure(EISDIR);
      target.path = path;
      return {};
    }
    if (S_ISLNK(status.st_mode)) {
      if (++links > most_links)
        return failure(ELOOP);
      if (!may_follow(folder, status))
        return refusal("not followed: a symbolic link in a sticky folder that others may write "
                       "into, owned by neither you nor the folder's owner");
      const std::string link = read_link(path);
      if (link.empty())
        return failure(errno ? errno : ENOENT);
      if (link[0] == '/') {
        absolute = true;
        folders.clear();
      }
      push_parts(link, parts);
      continue;
    }
    if (!last && !S_ISDIR(status.st_mode))
      return failure(ENOTDIR);
    folders.push_back(part);
    if (last) {
      if (folder_named && !S_ISDIR(status.st_mode))
        return failure(ENOTDIR);
      target.path = path;
      target.exists = true;
      target.status = status;
      return {};
    }
  }
  // A name of folders alone, such as "/" or "a/..".
  target.path = path_of(absolute, folders);
  target.exists = ::stat(target.path.c_str(), &target.status) == 0;
  return {};
}

namespace {

// find_target, where "-" is standard output's descriptor.
failure find_output(const char *name, output_target &target) {
  if (std::strcmp(name, "-") != 0)
    return find_target(name, target);
  target = {};
  target.descriptor = STDOUT_FILENO;
  return {};
}

// The stream a descriptor is, as a message names it.
std::string stream_name(int fd) {
  switch (fd) {
  case STDIN_FILENO: return "standard input";
  case STDOUT_FILENO: return "standard output";
  case STDERR_FILENO: return "standard error";
  default: return "descriptor " + std::to_string(fd);
  }
}

// Why binary output may not go where name leads, or an empty string: a
// terminal would take the bytes as its commands.
std::string terminal_refusal(const char *name) {
  output_target target;
  if (find_output(name, target))
    return {}; // the output's own opening says why
  if (const int fd = target.descriptor; fd >= 0)
    return ::isatty(fd) ? stream_name(fd) + " is a terminal; name a file or redirect it" : "";
  if (!target.exists || !S_ISCHR(target.status.st_mode))
    return {};
  // Opening a terminal with O_NOCTTY and O_NONBLOCK neither makes it ours
  // nor waits for its line.
  const int device =
      ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (device < 0)
    return {}; // the output's own opening says why
  const bool terminal = ::isatty(device);
  ::close(device);
  return terminal ? "a terminal; name a file" : "";
}

} // namespace

std::string output_refusal(const char *option, const char *name, bool binary,
                           const std::vector<const char *> &inputs, const char *what) {
  if (binary) {
    if (const std::string terminal = terminal_refusal(name); !terminal.empty())
      return std::string(option) + " " + name + ": " + terminal;
  }
  if (target_is_an_input(name, inputs))
    return std::string(name) + ": the " + what + " would replace its own input";
  return {};
}

bool target_is_an_input(const char *name, const std::vector<const char *> &inputs) {
  struct stat target {};
  const int found =
      std::strcmp(name, "-") == 0 ? ::fstat(STDOUT_FILENO, &target) : ::stat(name, &target);
  if (found != 0 || !S_ISREG(target.st_mode))
    return false;
  for (const char *input : inputs) {
    if (!input)
      continue;
    struct stat status {};
    const int read =
        std::strcmp(input, "-") == 0 ? ::fstat(STDIN_FILENO, &status) : ::stat(input, &status);
    if (read == 0 && same_file(status, target))
      return true;
  }
  return false;
}

bool target_is_standard_output(const char *name) {
  if (output_target found; !find_output(name, found) && found.descriptor == STDOUT_FILENO)
    return true;
  struct stat out {
  }, target{};
  return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && ::stat(name, &target) == 0 &&
         same_file(out, target);
}
