#include "platform/output.h"

#include <cstdint>

#include "command_line/exit_status.h"
#include "platform/diagnostics.h"
#include "platform/dos/dos.h"
#include "platform/dos/error_texts.h"
#include "platform/dos/output_guard.h"
#include "platform/dos/text_output.h"

namespace {

constexpr std::size_t buffer_size = 4096;
constexpr std::size_t guard_size = 16;
constexpr unsigned char guard_byte = 0xA5;

// Each reservation has room for its bytes twice over: text mode turns every
// LF into CR LF as the bytes are committed.
struct output_area {
  char bytes[buffer_size + 2 * output_reserve_limit];
  unsigned char guard[guard_size];
};

output_area area;
text_buffer buffer{area.bytes, sizeof area.bytes, 0};

[[noreturn]] void write_failed(int error) {
  report_error("standard output", error);
  dos_exit(status_failure);
}

void write_all(const char *bytes, std::size_t size) {
  while (size > 0) {
    const dos_result r = dos_write(1, bytes, static_cast<std::uint16_t>(size));
    if (r.failed)
      write_failed(dos_error(r.value));
    if (r.value == 0)
      write_failed(dos_error(disk_full));
    bytes += r.value;
    size -= r.value;
  }
}

} // namespace

char *reserve_output(std::size_t size) {
  if (!has_text_room(buffer, size))
    flush_output();
  return buffer.bytes + buffer.used;
}

void commit_output(char *end) { commit_text(buffer, end); }

// One piece per space: its newlines become CR LF as it is committed, and only
// then is the room for the next piece known.
output_space reserve_output_space() {
  char *const start = reserve_output(output_reserve_limit);
  return {start, start + 1};
}

void flush_output() {
  write_all(buffer.bytes, buffer.used);
  buffer.used = 0;
}

void set_output_guard() {
  for (unsigned char &byte : area.guard)
    byte = guard_byte;
}

bool check_output_guard() {
  for (const unsigned char byte : area.guard)
    if (byte != guard_byte) {
      report_error("standard output", dos_error(buffer_overrun));
      return false;
    }
  return true;
}
