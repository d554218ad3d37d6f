/*
 * Converts between a dump's patterns and the one large bitmap that shows them all, in either
 * direction. Both functions walk the one-byte codes first and then the two-byte cells, and find
 * each dot row through bitmap_row, so they agree on where a pattern lies. The file built here has
 * black as colour 0, so its pixels read back with bitmap_ink::zero_bits.
 */
#include "font/font_bitmap.h"

#include <algorithm>

#include "font/font_rom.h"
#include "font/little_endian.h"

namespace {

// Dot row r of the bitmap, counted from the top.
const unsigned char *bitmap_row(const unsigned char *pixels, std::size_t r) {
  // Rows are stored bottom first: r = 0 is the last stored row, at byte 2047 * 256, and r = 2047
  // is at byte 0.
  return pixels + (font_bitmap_side - 1 - r) * font_bitmap_row_bytes;
}

unsigned char *bitmap_row(unsigned char *pixels, std::size_t r) {
  return pixels + (font_bitmap_side - 1 - r) * font_bitmap_row_bytes;
}

constexpr unsigned kanji_columns = font_rom_row_stride / font_rom_cell_size;

} // namespace

void font_image_from_bitmap(const unsigned char *pixels, bitmap_ink ink, unsigned char *image) {
  // A dump's ink is a 1 bit.
  const unsigned char flip = ink == bitmap_ink::zero_bits ? 0xFF : 0x00;
  // The code is itself the byte column, so the 256 codes fill the 256 bytes of each of the top 16
  // rows.
  for (std::size_t code = 0; code < 256; ++code)
    for (std::size_t r = 0; r < 16; ++r)
      image[font_rom_ank16_offset + code * 16 + r] = bitmap_row(pixels, r)[code] ^ flip;
  for (unsigned row = font_rom_first_row; row <= font_rom_last_row; ++row)
    for (unsigned column = FONT_ROM_FIRST_COLUMN; column < FONT_ROM_FIRST_COLUMN + kanji_columns;
         ++column) {
      unsigned char *cell = image + font_rom_cell_offset(row, column);
      // Cell 3021h, for example, lies at bytes 32 and 33 of dot rows 528 to 543.
      const std::size_t x = 2 * (row - 0x20);
      for (std::size_t r = 0; r < 16; ++r) {
        const unsigned char *dots = bitmap_row(pixels, 16 * column + r);
        cell[r] = dots[x] ^ flip;
        cell[16 + r] = dots[x + 1] ^ flip;
      }
    }
}

std::vector<unsigned char> font_bitmap_file_of(const unsigned char *image) {
  constexpr std::size_t headers = 14 + 40, palette = 8;
  constexpr std::size_t offset = headers + palette;
  // Filled with 1 bits, which are white, so that places no pattern covers stay blank; the headers
  // are then cleared, and only their nonzero fields need setting.
  std::vector<unsigned char> file(offset + font_bitmap_pixels_size, 0xFF);
  std::fill(file.begin(), file.begin() + offset, 0);
  file[0] = 'B';
  file[1] = 'M';
  put_little_endian(&file[2], file.size(), 4);
  put_little_endian(&file[10], offset, 4);
  put_little_endian(&file[14], 40, 4);
  put_little_endian(&file[18], font_bitmap_side, 4);
  // A positive height declares the bottom-first order that bitmap_row assumes.
  put_little_endian(&file[22], font_bitmap_side, 4);
  put_little_endian(&file[26], 1, 2); // planes
  put_little_endian(&file[28], 1, 2); // bits per dot
  put_little_endian(&file[34], font_bitmap_pixels_size, 4);
  put_little_endian(&file[46], 2, 4);                 // colours
  // Three bytes are the colour; the entry's fourth stays 0, as does all of colour 0.
  put_little_endian(&file[headers + 4], 0xFFFFFF, 3); // colour 1 white, colour 0 black
  unsigned char *pixels = file.data() + offset;
  for (std::size_t code = 0; code < 256; ++code)
    for (std::size_t r = 0; r < 16; ++r)
      bitmap_row(pixels, r)[code] = ~image[font_rom_ank16_offset + code * 16 + r] & 0xFF;
  for (unsigned row = font_rom_first_row; row <= font_rom_last_row; ++row)
    for (unsigned column = FONT_ROM_FIRST_COLUMN; column < FONT_ROM_FIRST_COLUMN + kanji_columns;
         ++column) {
      const unsigned char *cell = image + font_rom_cell_offset(row, column);
      const std::size_t x = 2 * (row - 0x20);
      for (std::size_t r = 0; r < 16; ++r) {
        unsigned char *dots = bitmap_row(pixels, 16 * column + r);
        // Ink is a 1 bit in the dump and a 0 bit here. The complement is an int, so the mask
        // brings it back to a byte: 18h becomes E7h.
        dots[x] = ~cell[r] & 0xFF;
        dots[x + 1] = ~cell[16 + r] & 0xFF;
      }
    }
  return file;
}
