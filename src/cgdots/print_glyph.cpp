#include "cgdots/print_glyph.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/font_pattern.h"

namespace {

// The eight columns of a dot-row byte, one byte each (1 for a dot, 0 for
// none), leftmost column first in memory. The digits of a row are then the
// sum of "00000000", the upper row's spread and twice the lower row's: no
// byte carries into the next.
constexpr std::uint64_t spread_byte(unsigned byte) {
  std::uint64_t spread = 0;
  for (unsigned column = 0; column < 8; ++column) {
    const unsigned place = std::endian::native == std::endian::little ? column : 7 - column;
    spread |= static_cast<std::uint64_t>((byte >> (7 - column)) & 1) << (8 * place);
  }
  return spread;
}

constexpr std::array<std::uint64_t, 256> make_spread_table() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte)
    table[byte] = spread_byte(byte);
  return table;
}

constexpr std::array<std::uint64_t, 256> spread = make_spread_table();
constexpr std::uint64_t zero_digits = 0x3030303030303030;

// Writes the digits of 8 columns of one upper and one lower dot-row byte.
char *put_digits(char *out, unsigned upper, unsigned lower) {
  const std::uint64_t digits = zero_digits + spread[upper] + (spread[lower] << 1);
  std::memcpy(out, &digits, sizeof digits);
  return out + 8;
}

constexpr std::size_t bits_size = sizeof(font_pattern::bits);
constexpr std::size_t longest_glyph = bits_size / 2 * (8 + 1) + 1;
static_assert(longest_glyph <= output_reserve_limit);

// The digit rows of an 8-dot pattern: two bytes per row.
char *put_narrow_rows(char *out, const std::uint8_t *bits, std::size_t rows) {
  for (std::size_t row = 0; row < rows; ++row, bits += 2) {
    out = put_digits(out, bits[0], bits[1]);
    *out++ = '\n';
  }
  return out;
}

// The digit rows of a 16-dot pattern: four bytes per row, the two of the
// upper dot row, then the two of the lower.
char *put_wide_rows(char *out, const std::uint8_t *bits, std::size_t rows) {
  for (std::size_t row = 0; row < rows; ++row, bits += 4) {
    out = put_digits(out, bits[0], bits[2]);
    out = put_digits(out, bits[1], bits[3]);
    *out++ = '\n';
  }
  return out;
}

// Asks the character generator for the glyph's pattern, prints its digit
// rows and keeps them in the cache.
void render_glyph(std::uint16_t code) {
  font_pattern record{};
  read_font_pattern(read_pattern_function, code, &record);
  char *const text = reserve_output(longest_glyph);
  char *out = text;
  // Each size the character generator gives gets a constant count of rows,
  // so that the compiler unrolls its loop.
  if (record.width == 1 && record.height == 1)
    out = put_narrow_rows(out, record.bits, 4);
  else if (record.width == 1 && record.height == 2)
    out = put_narrow_rows(out, record.bits, 8);
  else if (record.width != 1 && record.height == 2)
    out = put_wide_rows(out, record.bits, 8);
  else if (record.width == 1)
    out = put_narrow_rows(out, record.bits, digit_rows(record));
  else
    out = put_wide_rows(out, record.bits, digit_rows(record));
  *out++ = '\n';
  cache_glyph(code, text, static_cast<std::size_t>(out - text));
  commit_output(out);
}

} // namespace

// Called when print_glyph_into() could not finish in the space it had:
// renders the glyph if the cache had no text for it (copied_end is null),
// then reserves a new space.
[[gnu::noinline]] output_space print_glyph_and_reserve(output_space space, char *copied_end,
                                                       std::uint16_t code) {
  if (copied_end) {
    commit_output(copied_end);
  } else {
    commit_output(space.next);
    render_glyph(code);
  }
  return reserve_output_space();
}

void print_glyph(std::uint16_t code) {
  commit_output(print_glyph_into(reserve_output_space(), code).next);
}
