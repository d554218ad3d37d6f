// The PC-98's character generator as a function of a font image: what
// interrupt 18h, function 14h, puts in its record for a code, given the dump
// (font_rom.h) that the machine's ROM would hold. The host's BIOS serves
// cgdots from it, and cgfont reads every image it looks at through it.
#ifndef CGDOTS_FONT_CHARACTER_GENERATOR_H
#define CGDOTS_FONT_CHARACTER_GENERATOR_H

#include <cstddef>
#include <cstdint>

#include "font/character_set.h"
#include "font/font_rom.h"

// The image built into the programs, laid out as a dump.
extern "C" const unsigned char cgdots_font_image[];

// Puts the built-in image's 8x8 one-byte set into image, a dump's layout,
// for a font file that holds none (a bitmap, FONTX2 files).
void take_builtin_ank8(unsigned char *image);

// Whether code is one of the one-byte sets': 00xxh the 8x8 set, 80xxh the
// 8x16 one.
constexpr bool is_one_byte_code(std::uint16_t code) {
  return code >> 8 == 0x00 || code >> 8 == 0x80;
}

// Where the pattern of a code lies in a dump. Each dot row is one byte at
// offset + row; a 16-dot cell keeps its right halves 16 bytes further on.
// Height and width count 8 dots, as the record's header does; a code that
// has no cell in a dump is served blank, 16x16.
struct pattern_cell {
  std::uint8_t height, width;
  bool in_image;
  std::size_t offset;
};

constexpr pattern_cell pattern_cell_of(std::uint16_t code) {
  const unsigned high = code >> 8, low = code & 0xFF;
  if (high == 0x00)
    return {1, 1, true, font_rom_ank8_offset + low * 8};
  if (high == 0x80)
    return {2, 1, true, font_rom_ank16_offset + low * 16};
  // The half-width rows keep their characters in the left half of the cell.
  if (is_jis_code(code) && high <= font_rom_last_row)
    return {2, is_halfwidth_row(high) ? std::uint8_t{1} : std::uint8_t{2}, true,
            font_rom_cell_offset(high, low)};
  return {2, 2, false, 0};
}

// Fills record with the pattern of code from image (font_rom_size bytes):
// the height and width bytes, then 8, 16 or 32 bytes of dot rows, and
// nothing beyond.
void read_character_pattern(const unsigned char *image, std::uint16_t code, std::uint8_t *record);

// The other way: puts the dot rows of a record for code, as the function
// above fills it, into image where it would read them. What no code serves
// (the right half of a half-width cell, a code outside the image) is left
// as it was.
void write_character_pattern(unsigned char *image, std::uint16_t code, const std::uint8_t *record);

#endif
