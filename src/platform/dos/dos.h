// Calls of MS-DOS, interrupt 21h.
#ifndef CGDOTS_PLATFORM_DOS_DOS_H
#define CGDOTS_PLATFORM_DOS_DOS_H

#include <cstdint>

// The result of a call: AX, and whether DOS reported an error (carry set),
// AX then being the error code.
struct dos_result {
  std::uint16_t ax;
  bool failed;
};

// Interrupt 21h with AX, BX, CX and DX as given, DS being the program's.
inline dos_result dos_call(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx) {
  std::uint8_t carry;
  asm volatile("int $0x21\n\tsetc %1"
               : "+a"(ax), "=qm"(carry), "+b"(bx), "+c"(cx), "+d"(dx)
               :
               : "memory", "cc");
  return {ax, carry != 0};
}

[[noreturn]] inline void dos_exit(int status) {
  asm volatile("int $0x21" : : "a"(0x4C00 | (status & 0xFF)));
  __builtin_unreachable();
}

// The number of an error: its DOS code, negated.
inline int dos_error(std::uint16_t code) { return -static_cast<int>(code); }

#endif
