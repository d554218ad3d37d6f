// The PC-98's character generator as a function of a font image: what
// interrupt 18h, function 14h, puts in its record for a code, given the dump
// (font_rom.h) that the machine's ROM would hold. The host's BIOS serves
// cgdots from it, and cgfont reads every image it looks at through it.
#ifndef CGDOTS_FONT_CHARACTER_GENERATOR_H
#define CGDOTS_FONT_CHARACTER_GENERATOR_H

#include <cstdint>

// The image built into the programs, laid out as a dump.
extern "C" const unsigned char cgdots_font_image[];

// Puts the built-in image's 8x8 one-byte set into image, a dump's layout,
// for a font file that holds none (a bitmap, FONTX2 files).
void take_builtin_ank8(unsigned char *image);

// Fills record with the pattern of code from image (font_rom_size bytes):
// the height and width bytes, then 8, 16 or 32 bytes of dot rows, and
// nothing beyond.
void read_character_pattern(const unsigned char *image, std::uint16_t code, std::uint8_t *record);

#endif
