#include "platform/files.h"

#include <cstdint>

#include "platform/dos/device_info.h"
#include "platform/dos/dos.h"

namespace {

std::uint16_t offset_of(const void *p) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

} // namespace

int open_input(const char *name) {
  const dos_result r = dos_call(0x3D00, 0, 0, offset_of(name)); // open for reading
  return r.failed ? dos_error(r.ax) : r.ax;
}

int standard_input() { return 0; }

long read_input(int handle, void *bytes, std::size_t size) {
  const dos_result r = dos_call(0x3F00, static_cast<std::uint16_t>(handle),
                                static_cast<std::uint16_t>(size), offset_of(bytes));
  return r.failed ? dos_error(r.ax) : r.ax;
}

void close_input(int handle) { dos_call(0x3E00, static_cast<std::uint16_t>(handle), 0, 0); }

// MS-DOS tells no file's identity: one that is also the output is read on.
bool input_is_output(int) { return false; }

bool input_may_wait(int handle) {
  // IOCTL, get device information, into DX.
  std::uint16_t ax = 0x4400;
  std::uint16_t dx = 0;
  std::uint8_t carry;
  asm volatile("int $0x21\n\tsetc %2"
               : "+a"(ax), "+d"(dx), "=qm"(carry)
               : "b"(static_cast<std::uint16_t>(handle))
               : "cc");
  return device_read_may_wait(carry != 0, dx);
}
