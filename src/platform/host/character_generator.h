// The emulated character generator: PC-98 BIOS interrupt 18h, function 14h,
// served from the font image built into the program or from one that the
// host loaded at start (font_file.h).
#ifndef CGDOTS_PLATFORM_HOST_CHARACTER_GENERATOR_H
#define CGDOTS_PLATFORM_HOST_CHARACTER_GENERATOR_H

#include <cstddef>
#include <cstdint>

// The built-in image, laid out as a PC-98 font-ROM dump (font_rom.h).
extern "C" const unsigned char cgdots_font_image[];

// Puts the built-in image's 8x8 one-byte set into image, a dump's layout,
// for a font file that holds none (a bitmap, FONTX2 files).
void take_builtin_ank8(unsigned char *image);

// Serves the patterns from image, font_rom_size bytes in the same layout,
// from now on; image must last as long as the program reads patterns.
void serve_font_image(const unsigned char *image);

// Fills record with the pattern of code: the height and width bytes, then
// 8, 16 or 32 bytes of dot rows, and nothing beyond.
void read_character_pattern(std::uint16_t code, std::uint8_t *record);

#endif
