#include "platform/host/pipe_hand_over.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace {

// Where huge pages are larger than this, memory would grow with them: no
// hand-over then.
constexpr std::size_t largest_region = 2 * 1024 * 1024;

// The text of a small file under /proc or /sys, NUL-terminated in text
// (size bytes); false if it cannot be read.
bool read_system_file(const char *path, char *text, std::size_t size) {
  const int fd = open_input(path);
  if (fd < 0)
    return false;
  const long count = read_input(fd, text, size - 1);
  close_input(fd);
  if (count <= 0)
    return false;
  text[count] = 0;
  return true;
}

// The number in the first line of such a file; 0 if none.
std::size_t number_in(const char *path) {
  char text[64];
  return read_system_file(path, text, sizeof text) ? std::strtoul(text, nullptr, 10) : 0;
}

// Grows the pipe as far as the system lets it; a refusal leaves it as it is.
void grow_pipe() {
  const std::size_t most = number_in("/proc/sys/fs/pipe-max-size");
  if (most > 0 && most <= static_cast<std::size_t>(INT32_MAX))
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(most));
}

// Maps the region, aligned to its huge page.
hand_over_region map_region() {
  const std::size_t huge = number_in("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (huge == 0 || huge > largest_region || huge % (2 * page) != 0 || !huge_pages_offered())
    return {};
  const std::size_t size = huge;
  const std::size_t mapped = size + huge + page;
  void *at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED)
    return {};
  char *const base = static_cast<char *>(at);
  char *const aligned =
      reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(base) + huge - 1) / huge * huge);
  if (aligned != base)
    ::munmap(base, static_cast<std::size_t>(aligned - base));
  char *const end = aligned + size + page;
  if (end != base + mapped)
    ::munmap(end, static_cast<std::size_t>(base + mapped - end));
  if (::madvise(aligned, size, MADV_HUGEPAGE) != 0) {
    ::munmap(aligned, size + page);
    return {};
  }
  return {aligned, size, size / 2, page};
}

} // namespace

hand_over_region prepare_hand_over() {
  struct stat status;
  if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISFIFO(status.st_mode))
    return {};
  grow_pipe();
  if (std::getenv("CGDOTS_PLAIN_WRITES"))
    return {};
  return map_region();
}

bool region_is_huge(const hand_over_region &region) {
  char text[4096];
  if (!read_system_file("/proc/self/smaps_rollup", text, sizeof text))
    return true;
  const char *line = std::strstr(text, "\nAnonHugePages:");
  if (!line)
    return true;
  return std::strtoul(line + std::strlen("\nAnonHugePages:"), nullptr, 10) * 1024 >= region.size;
}

bool hand_over(const char *&bytes, std::size_t &size) {
  while (size > 0) {
    iovec pages{const_cast<char *>(bytes), size};
    const ssize_t count = ::vmsplice(STDOUT_FILENO, &pages, 1, 0);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return false;
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool renew_region(const hand_over_region &region) {
  return ::madvise(region.begin, region.size, MADV_DONTNEED) == 0;
}

void unmap_region(const hand_over_region &region) {
  ::munmap(region.begin, region.size + region.page);
}

bool huge_pages_offered() {
  char text[128];
  return read_system_file("/sys/kernel/mm/transparent_hugepage/enabled", text, sizeof text) &&
         std::strstr(text, "[never]") == nullptr;
}
