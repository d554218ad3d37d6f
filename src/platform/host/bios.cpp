#include "platform/bios.h"

#include "platform/host/character_generator.h"

std::uint8_t call_int18(std::uint8_t ah, std::uint8_t al, std::uint16_t dx, void *record) {
  if (ah == 0x14)
    read_character_pattern(dx, static_cast<std::uint8_t *>(record));
  return al;
}
