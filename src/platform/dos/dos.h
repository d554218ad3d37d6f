// Calls of MS-DOS, interrupt 21h, one function for each call the programs
// make. DS and ES are the program's one segment throughout.
#ifndef CGDOTS_PLATFORM_DOS_DOS_H
#define CGDOTS_PLATFORM_DOS_DOS_H

#include <cstdint>

// The offset of p in the program's segment, which is how DOS and the BIOS
// take an address.
inline std::uint16_t offset_of(const void *p) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

// What a call gives back: its answer (AX, or the register the call answers
// in), or, where DOS reported an error (carry set), the error's code.
struct dos_result {
  std::uint16_t value;
  bool failed;
};

// Interrupt 21h with AX, BX, CX and DX as given.
inline dos_result dos_call(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx) {
  bool carry;
  asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx) : : "memory");
  return {ax, carry};
}

// The registers of a call that takes DI or answers in another register than
// AX; AX, BX, CX and DX come back as DOS left them.
struct dos_registers {
  std::uint16_t ax, bx, cx, dx, di;
};

// Interrupt 21h; true where DOS reported an error.
inline bool dos_interrupt(dos_registers &r) {
  bool carry;
  asm volatile("int $0x21"
               : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
               : "D"(r.di)
               : "memory");
  return carry;
}

// AH = 3Dh, access 0: a handle for reading the file.
inline dos_result dos_open_for_reading(const char *name) {
  return dos_call(0x3D00, 0, 0, offset_of(name));
}

// AH = 3Fh: the number of bytes read, 0 at the end of the file.
inline dos_result dos_read(std::uint16_t handle, void *bytes, std::uint16_t size) {
  return dos_call(0x3F00, handle, size, offset_of(bytes));
}

// AH = 40h: the number of bytes written, which is less than size (without an
// error) when the disk is full.
inline dos_result dos_write(std::uint16_t handle, const void *bytes, std::uint16_t size) {
  return dos_call(0x4000, handle, size, offset_of(bytes));
}

// AH = 3Eh.
inline dos_result dos_close(std::uint16_t handle) { return dos_call(0x3E00, handle, 0, 0); }

// AH = 41h.
inline dos_result dos_delete(const char *name) { return dos_call(0x4100, 0, 0, offset_of(name)); }

// AH = 56h: DS:DX the old name, ES:DI the new.
inline dos_result dos_rename(const char *from, const char *to) {
  dos_registers r{0x5600, 0, 0, offset_of(from), offset_of(to)};
  const bool failed = dos_interrupt(r);
  return {r.ax, failed};
}

// AH = 5Ah, with no attributes: creates a file of a name DOS makes up, in the
// directory that path names (ending in a backslash), and appends the name to
// path. Answers the new file's handle, open for reading and writing.
inline dos_result dos_create_unique(char *path) { return dos_call(0x5A00, 0, 0, offset_of(path)); }

// AX = 4300h: the attributes of the file or directory.
inline dos_result dos_attributes(const char *name) {
  dos_registers r{0x4300, 0, 0, offset_of(name), 0};
  const bool failed = dos_interrupt(r);
  return {failed ? r.ax : r.cx, failed};
}

// AX = 4400h: the device information of the handle (device_info.h).
inline dos_result dos_device_information(std::uint16_t handle) {
  dos_registers r{0x4400, handle, 0, 0, 0};
  const bool failed = dos_interrupt(r);
  return {failed ? r.ax : r.dx, failed};
}

// AH = 25h: points the interrupt vector at handler, which lies in the
// program's segment. DOS puts back the vectors of interrupts 22h, 23h and 24h
// when the program ends.
inline void dos_set_vector(std::uint8_t vector, void (*handler)()) {
  dos_call(static_cast<std::uint16_t>(0x2500 | vector), 0, 0,
           offset_of(reinterpret_cast<const void *>(handler)));
}

// AH = 4Ch.
[[noreturn]] inline void dos_exit(int status) {
  asm volatile("int $0x21" : : "a"(0x4C00 | (status & 0xFF)));
  __builtin_unreachable();
}

// The number of an error: its DOS code, negated.
inline int dos_error(std::uint16_t code) { return -static_cast<int>(code); }

// 0, or the number of the error DOS reported.
inline int error_of(const dos_result &r) { return r.failed ? dos_error(r.value) : 0; }

#endif
