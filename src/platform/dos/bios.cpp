#include "platform/bios.h"

#include "platform/dos/dos.h"

std::uint8_t call_int18(std::uint8_t ah, std::uint8_t al, std::uint16_t dx, void *record) {
  std::uint16_t ax = static_cast<std::uint16_t>(ah << 8 | al);
  std::uint16_t bx;
  std::uint16_t cx = offset_of(record);
  // The record is on the stack, which lies in the data segment: BX:CX is
  // DS:record. ES is kept for the compiler, whatever the BIOS does with it.
  asm volatile("mov %%ds, %1\n\t"
               "pushw %%es\n\t"
               "int $0x18\n\t"
               "popw %%es"
               : "+a"(ax), "=&b"(bx), "+c"(cx), "+d"(dx)
               :
               : "memory", "cc", "si", "di");
  return static_cast<std::uint8_t>(ax & 0xFF);
}
