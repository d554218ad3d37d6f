// A glyph of a font cgfont writes: one character's dots, as a cell of the
// image holds them.
#ifndef CGDOTS_FONT_FONT_GLYPH_H
#define CGDOTS_FONT_FONT_GLYPH_H

#include <array>
#include <cstdint>

struct font_glyph {
  char32_t code;
  int width, height;                  // dots; the advance is the width
  std::array<std::uint16_t, 16> rows; // top to bottom, the leftmost dot in bit 15
  bool dot(int x, int y) const { return rows[y] >> (15 - x) & 1; }
};

#endif
