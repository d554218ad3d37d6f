#include "output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "diagnostics.h"

namespace {

constexpr std::size_t buffer_size = 64 * 1024;

// Room for a whole reservation past the last full block, so that a block
// goes out whole.
char buffer[buffer_size + output_reserve_limit];
std::size_t used = 0;

void write_all(const char *bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(STDOUT_FILENO, bytes, size);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0) {
      report_error("standard output", -errno);
      std::_Exit(1);
    }
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
}

} // namespace

char *reserve_output(std::size_t) {
  if (used >= buffer_size) {
    write_all(buffer, buffer_size);
    used -= buffer_size;
    std::memcpy(buffer, buffer + buffer_size, used);
  }
  return buffer + used;
}

void commit_output(char *end) { used = static_cast<std::size_t>(end - buffer); }

void flush_output() {
  write_all(buffer, used);
  used = 0;
}
