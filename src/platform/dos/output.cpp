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
// Whether the bytes after those used are a space's, which go out as they
// are written, or a reservation's, whose LFs are made CR LF as they are
// committed.
bool in_space = false;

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
  in_space = false;
  if (!has_text_room(buffer, size))
    flush_output();
  return buffer.bytes + buffer.used;
}

void commit_output(char *end) {
  if (in_space)
    buffer.used = static_cast<std::size_t>(end - buffer.bytes);
  else
    commit_text(buffer, end);
}

// The pieces of a space are glyphs' texts from the glyph cache, which
// writes them with CR LF already; the last may begin just before the
// block's end and take its whole reservation after it.
output_space reserve_output_space() {
  if (buffer.used >= buffer_size)
    flush_output();
  in_space = true;
  return {buffer.bytes + buffer.used, area.bytes + buffer_size};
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
