#include "font/font_bitmap.h"

#include "font/font_rom.h"

namespace {

// Dot row r of the bitmap, counted from the top.
const unsigned char *bitmap_row(const unsigned char *pixels, std::size_t r) {
  return pixels + (font_bitmap_side - 1 - r) * font_bitmap_row_bytes;
}

} // namespace

void font_image_from_bitmap(const unsigned char *pixels, unsigned char *image) {
  for (std::size_t code = 0; code < 256; ++code)
    for (std::size_t r = 0; r < 16; ++r)
      image[font_rom_ank16_offset + code * 16 + r] = ~bitmap_row(pixels, r)[code] & 0xFF;
  const unsigned columns = font_rom_row_stride / font_rom_cell_size;
  for (unsigned row = font_rom_first_row; row <= font_rom_last_row; ++row)
    for (unsigned column = FONT_ROM_FIRST_COLUMN; column < FONT_ROM_FIRST_COLUMN + columns;
         ++column) {
      unsigned char *cell = image + font_rom_cell_offset(row, column);
      const std::size_t x = 2 * (row - 0x20);
      for (std::size_t r = 0; r < 16; ++r) {
        const unsigned char *dots = bitmap_row(pixels, 16 * column + r);
        cell[r] = ~dots[x] & 0xFF;
        cell[16 + r] = ~dots[x + 1] & 0xFF;
      }
    }
}
