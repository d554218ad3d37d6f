// A glyph of a font cgfont writes: one cell's dots, as the image holds them.
// A glyph shorter than the font (the 8x8 set's, in a font 16 dots high)
// stands at the top of the font's cell.
#ifndef CGDOTS_FONT_FONT_GLYPH_H
#define CGDOTS_FONT_FONT_GLYPH_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct font_glyph {
  char32_t code;
  int width, height;                  // dots; the advance is the width
  std::array<std::uint16_t, 16> rows; // top to bottom, the leftmost dot in bit 15
  // Further code points that reach the same glyph: a character's other form,
  // or one the font lacks that this glyph stands in for.
  std::vector<char32_t> also{};
  bool dot(int x, int y) const { return rows[y] >> (15 - x) & 1; }
};

// The name of the glyph of c, as FontForge and the Adobe glyph list name
// it: uniXXXX in the Basic Multilingual Plane, uXXXXX past it.
inline std::string glyph_name(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, c < 0x10000 ? "uni%04X" : "u%05X", static_cast<unsigned>(c));
  return name;
}

#endif
