// The cells of a font image as cgfont walks them: the sets, the codes of
// each, the pattern the character generator serves for a code, and the
// character the machine holds there.
#ifndef CGDOTS_CGFONT_CELLS_H
#define CGDOTS_CGFONT_CELLS_H

#include <array>
#include <cstdint>
#include <vector>

#include "cgfont/font_image.h"
#include "font/character_generator.h"

// A set as cgfont shows it: 0000h the 8x8 one-byte set, 8000h the 8x16 one,
// or a JIS row in the high byte; the code of its first cell, so that
// is_one_byte_code() tells the one-byte sets.
using cell_set = std::uint16_t;
inline constexpr cell_set ank8_set = 0x0000, ank16_set = 0x8000;

// Every set of a font image, in the order cgfont shows them.
std::vector<cell_set> all_sets();

// The codes of a set's cells: 256 of a one-byte set, 94 of a row.
std::vector<std::uint16_t> codes_of(cell_set set);

// The dots of a cell as the character generator serves it, one dot row per
// entry.
struct cell_dots {
  int width = 0, height = 0;
  std::array<std::uint16_t, 16> rows{}; // the leftmost dot in bit 15
};
inline bool has_dot(const cell_dots &p, int x, int y) { return p.rows[y] >> (15 - x) & 1; }
bool is_blank(const cell_dots &p);

cell_dots cell_dots_of(const font_image &image, std::uint16_t code);

// Puts p where pattern_of() reads code's pattern.
void put_cell_dots(font_image &image, std::uint16_t code, const cell_dots &p);

// The character the machine holds at code (the table built in); 0 for none.
char32_t held_character(std::uint16_t code);

// The code's Shift_JIS: the byte of a one-byte code, the pair of a JIS code.
unsigned shift_jis_of(std::uint16_t code);

#endif
