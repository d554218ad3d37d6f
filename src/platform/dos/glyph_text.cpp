#include "platform/dos/glyph_text.h"

#include <array>
#include <cstdint>

namespace {

// The columns of a dot-row byte as two words of four bytes, one byte per
// column, leftmost column lowest: in the upper table "0" for no dot and "1"
// for a dot, in the lower 0 and 2. A word of four digits is then the sum of
// an upper and a lower word, as no byte carries into the next: words of 32
// bits, which the 80386 adds in one instruction, where one of 64 takes two.
struct column_words {
  std::uint32_t left;
  std::uint32_t right;
};

constexpr std::uint32_t spread_nibble(unsigned nibble, std::uint32_t none, std::uint32_t dot) {
  std::uint32_t word = 0;
  for (unsigned column = 0; column < 4; ++column)
    word |= ((nibble >> (3 - column)) & 1 ? dot : none) << (8 * column);
  return word;
}

constexpr std::array<column_words, 256> make_column_table(std::uint32_t none, std::uint32_t dot) {
  std::array<column_words, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte)
    table[byte] = {spread_nibble(byte >> 4, none, dot), spread_nibble(byte & 0xF, none, dot)};
  return table;
}

constexpr std::array<column_words, 256> upper_columns = make_column_table('0', '1');
constexpr std::array<column_words, 256> lower_columns = make_column_table(0, 2);
constexpr std::uint16_t line_end = '\r' | '\n' << 8;

void put_word(char *out, std::uint32_t word) { __builtin_memcpy(out, &word, sizeof word); }

void put_line_end(char *out) { __builtin_memcpy(out, &line_end, sizeof line_end); }

// The 8 digits of one upper and one lower dot-row byte; inlined, the bytes
// stay in registers.
[[gnu::always_inline]] inline char *put_digits(char *out, unsigned upper, unsigned lower) {
  put_word(out, upper_columns[upper].left + lower_columns[lower].left);
  put_word(out + 4, upper_columns[upper].right + lower_columns[lower].right);
  return out + 8;
}

} // namespace

char *put_glyph_text(char *out, const font_pattern &record) {
  const std::uint8_t *bits = record.bits;
  // As print_glyph.cpp renders it: width 1 is 8 dots wide, two bytes per
  // digit row; any other 16, four bytes, the two of the upper dot row, then
  // the two of the lower.
  const unsigned rows = digit_rows(record);
  if (record.width == 1) {
    for (unsigned row = 0; row < rows; ++row, bits += 2) {
      out = put_digits(out, bits[0], bits[1]);
      put_line_end(out);
      out += 2;
    }
  } else {
    for (unsigned row = 0; row < rows; ++row, bits += 4) {
      out = put_digits(out, bits[0], bits[2]);
      out = put_digits(out, bits[1], bits[3]);
      put_line_end(out);
      out += 2;
    }
  }
  put_line_end(out);
  return out + 2;
}
