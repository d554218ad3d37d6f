#include "diagnostics.h"

#include <cstdint>
#include <cstring>

#include "dos.h"

namespace {

// The texts of the host's C library for the errors DOS reports.
const char *error_text(int error) {
  switch (-error) {
  case 0x02: // file not found
  case 0x03: // path not found
    return "No such file or directory";
  case 0x04: return "Too many open files";
  case 0x05: return "Permission denied";
  case 0x06: return "Bad file descriptor";
  case disk_full: return "No space left on device";
  default: return "Input/output error";
  }
}

void put(const char *text) {
  const auto length = static_cast<std::uint16_t>(std::strlen(text));
  dos_call(0x4000, 2, length, static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(text)));
}

} // namespace

void report_error(const char *what, int error) {
  put("cgdots: ");
  put(what);
  put(": ");
  put(error_text(error));
  put("\r\n");
}
