#include "font/character_generator.h"

#include <cstring>

#include "font/character_set.h"
#include "font/font_rom.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

void put_header(std::uint8_t *record, std::uint8_t height, std::uint8_t width) {
  record[0] = height;
  record[1] = width;
}

// A cell stores its left half, then its right half; the record wants each
// dot row's two bytes together.
void put_wide_cell(std::uint8_t *bits, const unsigned char *cell) {
#ifdef __SSE2__
  const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cell));
  const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cell + 16));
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
  const unsigned high = code >> 8;
  const unsigned low = code & 0xFF;
  const bool jis = is_jis_code(code);
  std::uint8_t *bits = record + 2;
  if (high == 0x00) {
    put_header(record, 1, 1);
    std::memcpy(bits, image + font_rom_ank8_offset + low * 8, 8);
  } else if (high == 0x80) {
    put_header(record, 2, 1);
    std::memcpy(bits, image + font_rom_ank16_offset + low * 16, 16);
  } else if (jis && is_halfwidth_row(high)) {
    put_header(record, 2, 1);
    std::memcpy(bits, image + font_rom_cell_offset(high, low), 16);
  } else if (jis && high <= font_rom_last_row) {
    put_header(record, 2, 2);
    put_wide_cell(bits, image + font_rom_cell_offset(high, low));
  } else {
    put_header(record, 2, 2);
    std::memset(bits, 0, 32);
  }
}
