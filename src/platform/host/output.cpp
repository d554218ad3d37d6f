#include "platform/output.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/write_all.h"
#include "platform/diagnostics.h"
#include "platform/files.h"

// Standard output goes out in blocks. Into a pipe, the pipe is first grown
// as far as the system lets it, and the blocks are handed to it with
// vmsplice(2) where the system allows: the pipe then holds the program's own
// pages instead of a copy. A reader may pass those pages onward (a splice into
// another pipe or a socket) and read them long after, so a page handed over
// is never written again: the blocks are laid out one after another in a
// region of fresh memory (a transparent huge page, which makes fresh memory
// cheap), and once the region is used up its pages are dropped, so that the
// same addresses get fresh ones. A partial block (a flush before the program
// waits for input, or at the end) goes by write(2), which copies, so that its
// bytes may be written again. Anything refused (huge pages, vmsplice) leaves
// plain writes. CGDOTS_PLAIN_WRITES (any value) turns the hand-over off, for
// the benchmarks and the tests.

namespace {

[[noreturn]] void write_failed(int error) {
  report_error("standard output", -error);
  std::_Exit(1);
}

void write_out(const char *bytes, std::size_t size) {
  if (const int error = write_all(STDOUT_FILENO, bytes, size))
    write_failed(error);
}

// The block of plain writes.
constexpr std::size_t write_block = 256 * 1024;
alignas(4096) char write_buffer[write_block + output_reserve_limit];

// The bytes not yet out are [start, next); once next reaches limit, the
// block [start, limit) goes out. A reservation may run past limit by up to
// output_reserve_limit bytes, which start the next block.
char *start = write_buffer;
char *next = write_buffer;
char *limit = write_buffer + write_block;
bool way_chosen = false;

// The hand-over's region: one huge page of fresh memory, then one ordinary
// page that takes what a reservation runs past the region's end. It goes to
// the pipe in two blocks.
constexpr std::size_t largest_region = 2 * 1024 * 1024;
char *region = nullptr;
std::size_t region_size = 0;
std::size_t page_size = 0;
std::size_t hand_block = 0;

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

// Whether the system gives transparent huge pages to memory that asks.
bool huge_pages_offered() {
  char text[128];
  return read_system_file("/sys/kernel/mm/transparent_hugepage/enabled", text, sizeof text) &&
         std::strstr(text, "[never]") == nullptr;
}

// Whether the region was given its huge page, as far as the system tells: a
// kernel that finds none at the fault gives small pages without a word, and
// handing those over costs more than writing them.
bool region_is_huge() {
  char text[4096];
  if (!read_system_file("/proc/self/smaps_rollup", text, sizeof text))
    return true;
  const char *line = std::strstr(text, "\nAnonHugePages:");
  if (!line)
    return true;
  return std::strtoul(line + std::strlen("\nAnonHugePages:"), nullptr, 10) * 1024 >= region_size;
}

// Maps the hand-over's region, aligned to its huge page. Where huge pages
// are larger than largest_region, memory would grow with them: none then.
bool map_region() {
  const std::size_t huge = number_in("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (huge == 0 || huge > largest_region || huge % (2 * page) != 0 || !huge_pages_offered())
    return false;
  const std::size_t size = huge;
  const std::size_t mapped = size + huge + page;
  void *at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED)
    return false;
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
    return false;
  }
  region = aligned;
  region_size = size;
  page_size = page;
  hand_block = size / 2;
  return true;
}

// Grows the pipe as far as the system lets it; a refusal leaves it as it is.
void grow_pipe() {
  const std::size_t most = number_in("/proc/sys/fs/pipe-max-size");
  if (most > 0 && most <= static_cast<std::size_t>(INT32_MAX))
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(most));
}

// Moves the bytes from start into buffer, as its first block.
void move_to(char *buffer, std::size_t block) {
  const std::size_t kept = static_cast<std::size_t>(next - start);
  std::memmove(buffer, start, kept);
  start = buffer;
  next = buffer + kept;
  limit = buffer + block;
}

// Into a pipe, the hand-over where the system allows it; plain writes
// everywhere else. Chosen once the first whole block is ready.
void choose_way() {
  way_chosen = true;
  struct stat status;
  if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISFIFO(status.st_mode))
    return;
  grow_pipe();
  if (!std::getenv("CGDOTS_PLAIN_WRITES"))
    map_region();
}

// Hands size bytes to the pipe; false, having handed some of them, where the
// system refuses.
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

// Leaves the hand-over for plain writes, the region's pages as they are.
void leave_region() {
  move_to(write_buffer, write_block);
  ::munmap(region, region_size + page_size);
  region = nullptr;
}

void hand_over_block() {
  const char *bytes = start;
  std::size_t size = static_cast<std::size_t>(limit - start);
  if (!hand_over(bytes, size)) {
    write_out(bytes, size);
    start = limit;
    leave_region();
    return;
  }
  start = limit;
  if (limit != region + region_size) {
    limit += hand_block;
    return;
  }
  // The region is used up: every page of it in the pipe, or gone through
  // it. Dropping them gives fresh pages at the same addresses.
  if (::madvise(region, region_size, MADV_DONTNEED) != 0) {
    leave_region();
    return;
  }
  move_to(region, hand_block);
}

void send_block() {
  if (!way_chosen) {
    choose_way();
    if (region) {
      // The first bytes in the region decide at their fault what its pages
      // are.
      move_to(region, hand_block);
      if (!region_is_huge())
        leave_region();
      else if (next < limit)
        return;
    }
  }
  if (region) {
    hand_over_block();
    return;
  }
  write_out(start, static_cast<std::size_t>(limit - start));
  start = limit;
  move_to(write_buffer, write_block);
}

} // namespace

char *reserve_output(std::size_t) { return reserve_output_space().next; }

output_space reserve_output_space() {
  if (next >= limit) [[unlikely]]
    send_block();
  return {next, limit};
}

void commit_output(char *end) { next = end; }

void flush_output() {
  write_out(start, static_cast<std::size_t>(next - start));
  next = start;
}
