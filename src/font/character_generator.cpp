/*
 * Copies patterns between a font image, where a wide cell keeps its halves apart, and records,
 * where each dot row's two bytes lie together. Reading and writing both take size and place from
 * pattern_cell_of, so a pattern written under a code reads back the same. A code with no cell in
 * the image reads as blank and writes nothing.
 */
#include "font/character_generator.h"

#include <cstring>

#include "font/font_rom.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A cell stores its left half, then its right half; the record wants each
// dot row's two bytes together.
void put_wide_cell(std::uint8_t *bits, const unsigned char *cell) {
#ifdef __SSE2__
  const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cell));
  const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cell + 16));
  // The low eight bytes of each half interleave into rows 0 to 7, the high eight into rows 8 to
  // 15: cell[0] and cell[16] become bits[0] and bits[1].
  _mm_storeu_si128(reinterpret_cast<__m128i *>(bits), _mm_unpacklo_epi8(left, right));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(bits + 16), _mm_unpackhi_epi8(left, right));
#else
  for (int y = 0; y < 16; ++y) {
    bits[2 * y] = cell[y];
    bits[2 * y + 1] = cell[16 + y];
  }
#endif
}

} // namespace

void take_builtin_ank8(unsigned char *image) {
  std::memcpy(image + font_rom_ank8_offset, cgdots_font_image + font_rom_ank8_offset,
              font_rom_ank16_offset - font_rom_ank8_offset);
}

void read_character_pattern(const unsigned char *image, std::uint16_t code, std::uint8_t *record) {
  const pattern_cell cell = pattern_cell_of(code);
  // The header counts in 8 dots: 0041h gives 1, 1 and 8 bytes of rows, 3021h gives 2, 2 and 32, so
  // record needs room for up to 34 bytes.
  record[0] = cell.height;
  record[1] = cell.width;
  std::uint8_t *bits = record + 2;
  if (!cell.in_image)
    std::memset(bits, 0, 32);
  else if (cell.width == 2)
    put_wide_cell(bits, image + cell.offset);
  else if (cell.height == 2)
    std::memcpy(bits, image + cell.offset, 16);
  else
    std::memcpy(bits, image + cell.offset, 8);
}

void write_character_pattern(unsigned char *image, std::uint16_t code, const std::uint8_t *record) {
  const pattern_cell cell = pattern_cell_of(code);
  // The record's header is not looked at; the code alone settles how many bytes are taken.
  const std::uint8_t *bits = record + 2;
  if (!cell.in_image)
    return;
  unsigned char *at = image + cell.offset;
  if (cell.width == 1) {
    std::memcpy(at, bits, 8u * cell.height);
    return;
  }
  for (int y = 0; y < 16; ++y) {
    at[y] = bits[2 * y];
    at[16 + y] = bits[2 * y + 1];
  }
}
