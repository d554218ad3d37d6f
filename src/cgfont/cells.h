// The cells of a font image as cgfont walks them: the sets, the codes of
// each, the pattern the character generator serves for a code, and the
// character the machine holds there.
#ifndef CGDOTS_CGFONT_CELLS_H
#define CGDOTS_CGFONT_CELLS_H

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "cgfont/font_image.h"
#include "font/character_generator.h"
#include "font/character_set.h"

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

// Every cell has a code point of its own in the Supplementary Private Use
// Area-A, fixed by its code: U+F0000 + code (the 8x8 set at U+F00xx, the
// 8x16 set at U+F80xx, JIS cell rrccH at U+Frrcc). A font reaches there a
// cell that is not the cell of its character.
inline char32_t private_code_point(std::uint16_t code) { return 0xF0000 + code; }

// The cell of a private code point, where it is the code point of a cell of
// a font image.
bool cell_of_private_code_point(char32_t c, std::uint16_t &code);

// A character that code page 932 and the JIS-mapping decoders (EUC-JP,
// ISO-2022-JP, glibc's SHIFT_JIS) name apart: the table names each cell by
// code page 932, and a font reaches the same glyph from the other form.
struct two_forms {
  char32_t code_page_932, jis;
};
std::span<const two_forms> characters_of_two_forms();

#endif
