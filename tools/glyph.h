// A cell of the font image while it is made: at most 16x16 dots.
#ifndef CGDOTS_TOOLS_GLYPH_H
#define CGDOTS_TOOLS_GLYPH_H

#include <array>
#include <cstdint>

// Bit 15 of a dot row is the cell's leftmost dot.
struct glyph {
  int width = 8;
  int height = 8;
  std::array<std::uint16_t, 16> rows{};

  bool dot(int x, int y) const {
    return x >= 0 && x < width && y >= 0 && y < height && (rows[y] & (0x8000u >> x));
  }
  void set(int x, int y) {
    if (x >= 0 && x < width && y >= 0 && y < height)
      rows[y] |= static_cast<std::uint16_t>(0x8000u >> x);
  }
  void clear(int x, int y) {
    if (x >= 0 && x < width && y >= 0 && y < height)
      rows[y] &= static_cast<std::uint16_t>(~(0x8000u >> x));
  }
  bool blank() const {
    for (auto r : rows)
      if (r)
        return false;
    return true;
  }
};

inline glyph empty_glyph(int width, int height) {
  glyph g;
  g.width = width;
  g.height = height;
  return g;
}

#endif
