// The emulated character generator: PC-98 BIOS interrupt 18h, function 14h,
// served from the font image built into the program.
#ifndef CGDOTS_PLATFORM_HOST_CHARACTER_GENERATOR_H
#define CGDOTS_PLATFORM_HOST_CHARACTER_GENERATOR_H

#include <cstddef>
#include <cstdint>

// The image, laid out as a PC-98 font-ROM dump (font_rom.h).
extern "C" const unsigned char cgdots_font_image[];

// Fills record with the pattern of code: the height and width bytes, then
// 8, 16 or 32 bytes of dot rows, and nothing beyond.
void read_character_pattern(std::uint16_t code, std::uint8_t *record);

#endif
