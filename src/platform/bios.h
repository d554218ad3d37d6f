// The PC-98 BIOS as the program reaches it.
#ifndef CGDOTS_PLATFORM_BIOS_H
#define CGDOTS_PLATFORM_BIOS_H

#include <cstdint>

// Interrupt 18h with AH = ah, AL = al, DX = dx and BX:CX the far address of
// record, which lies in the data segment. Returns the AL the service leaves.
std::uint8_t call_int18(std::uint8_t ah, std::uint8_t al, std::uint16_t dx, void *record);

#endif
