#include "output.h"

#include <cstdint>

#include "diagnostics.h"
#include "dos.h"

namespace {

constexpr std::size_t buffer_size = 4096;

// Each reservation has room for its bytes twice over: text mode turns every
// LF into CR LF as the bytes are committed.
char buffer[buffer_size + 2 * output_reserve_limit];
std::size_t used = 0;

[[noreturn]] void write_failed(int error) {
  report_error("standard output", error);
  dos_exit(1);
}

void write_all(const char *bytes, std::size_t size) {
  while (size > 0) {
    const dos_result r =
        dos_call(0x4000, 1, static_cast<std::uint16_t>(size),
                 static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(bytes)));
    if (r.failed)
      write_failed(dos_error(r.ax));
    if (r.ax == 0)
      write_failed(dos_error(disk_full));
    bytes += r.ax;
    size -= r.ax;
  }
}

} // namespace

char *reserve_output(std::size_t size) {
  if (used + 2 * size > sizeof buffer)
    flush_output();
  return buffer + used;
}

void commit_output(char *end) {
  char *const start = buffer + used;
  std::size_t newlines = 0;
  for (const char *p = start; p != end; ++p)
    newlines += *p == '\n';
  char *to = end + newlines;
  used = static_cast<std::size_t>(to - buffer);
  for (const char *p = end; newlines > 0;) {
    *--to = *--p;
    if (*p == '\n') {
      *--to = '\r';
      --newlines;
    }
  }
}

void flush_output() {
  write_all(buffer, used);
  used = 0;
}
