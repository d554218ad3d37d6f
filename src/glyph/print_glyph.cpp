#include "glyph/print_glyph.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "bios.h"
#include "output.h"

namespace {

// The four digits for four columns, indexed by the upper dot row's four bits
// (high nibble) and the lower dot row's (low nibble), leftmost column first.
using digit_quad = std::array<char, 4>;

constexpr std::array<digit_quad, 256> make_digit_quads() {
  std::array<digit_quad, 256> quads{};
  for (unsigned index = 0; index < 256; ++index) {
    const unsigned upper = index >> 4;
    const unsigned lower = index & 0xF;
    for (unsigned column = 0; column < 4; ++column) {
      const unsigned bit = 3 - column;
      quads[index][column] =
          static_cast<char>('0' + ((upper >> bit) & 1) + 2 * ((lower >> bit) & 1));
    }
  }
  return quads;
}

constexpr std::array<digit_quad, 256> digit_quads = make_digit_quads();

// Writes the digits of 8 columns of one upper and one lower dot-row byte.
char *put_digits(char *out, unsigned upper, unsigned lower) {
  std::memcpy(out, digit_quads[(upper & 0xF0) | (lower >> 4)].data(), 4);
  std::memcpy(out + 4, digit_quads[((upper & 0x0F) << 4) | (lower & 0x0F)].data(), 4);
  return out + 8;
}

constexpr std::size_t bits_size = sizeof(font_pattern::bits);
constexpr std::size_t longest_glyph = bits_size / 2 * (8 + 1) + 1;
static_assert(longest_glyph <= output_reserve_limit);

} // namespace

std::uint16_t read_font_pattern(std::uint8_t function, std::uint16_t code, font_pattern *record) {
  return call_int18(function, static_cast<std::uint8_t>(code & 0xFF), code, record);
}

void print_glyph(std::uint16_t code) {
  font_pattern record{};
  read_font_pattern(read_pattern_function, code, &record);
  const bool narrow = record.width == 1;
  const std::size_t row_bytes = narrow ? 2 : 4;
  // A header may ask for more rows than the pattern area holds.
  const std::size_t digit_rows = std::min<std::size_t>(record.height * 4u, bits_size / row_bytes);
  char *out = reserve_output(longest_glyph);
  const std::uint8_t *bits = record.bits;
  for (std::size_t row = 0; row < digit_rows; ++row, bits += row_bytes) {
    if (narrow) {
      out = put_digits(out, bits[0], bits[1]);
    } else {
      out = put_digits(out, bits[0], bits[2]);
      out = put_digits(out, bits[1], bits[3]);
    }
    *out++ = '\n';
  }
  *out++ = '\n';
  commit_output(out);
}
