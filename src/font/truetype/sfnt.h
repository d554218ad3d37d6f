// What the writers of a TrueType font's tables share: the font's units, the
// glyphs as the tables see them, and big-endian numbers.
#ifndef CGDOTS_FONT_TRUETYPE_SFNT_H
#define CGDOTS_FONT_TRUETYPE_SFNT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "font/truetype/outline.h"
#include "font/truetype/truetype.h"

// 64 units per dot and 16 dots per em: a power of two, which TrueType's
// rasterizers scale without rounding, so that at 16 pixels per em (and each
// multiple) every edge falls on a pixel's edge; and a dot divided finely
// enough for the metrics that are less than a dot.
inline constexpr int units_per_dot = 64, units_per_em = 16 * units_per_dot;

// A one-byte cell's width; a two-byte cell is twice as wide.
inline constexpr int half_width = 8 * units_per_dot;

struct unit_point {
  int x, y;
};

// A glyph in font units, the baseline at y = 0.
struct sfnt_glyph {
  char32_t code = 0;          // 0: .notdef
  std::vector<char32_t> also; // further code points that reach it
  int advance = 0;
  std::vector<std::vector<unit_point>> contours;
  int x_min = 0, y_min = 0, x_max = 0, y_max = 0; // all 0 for a glyph of no contour
  std::size_t points() const;
};

// Whether every advance is the half width or twice it, as in the platforms'
// fixed-pitch Japanese fonts.
bool fixed_pitch(const std::vector<sfnt_glyph> &glyphs);

// The vertical metrics in font units; descent is positive, below the baseline.
struct sfnt_metrics {
  int ascent, descent;
};

struct table_bytes {
  std::vector<unsigned char> bytes;
  void u8(unsigned v) { bytes.push_back(static_cast<unsigned char>(v)); }
  void u16(unsigned v) {
    u8(v >> 8 & 0xFF);
    u8(v & 0xFF);
  }
  void i16(int v) { u16(static_cast<unsigned>(v) & 0xFFFF); }
  void u32(std::uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  void tag(const char (&name)[5]) {
    for (int i = 0; i < 4; ++i)
      u8(static_cast<unsigned char>(name[i]));
  }
};

struct sfnt_table {
  char tag[5];
  std::vector<unsigned char> bytes;
};

// The tables, each from its own file.
struct glyph_data {
  sfnt_table glyf, loca;
};
glyph_data glyf_and_loca(const std::vector<sfnt_glyph> &glyphs);
sfnt_table cmap_table(const std::vector<sfnt_glyph> &glyphs);
sfnt_table name_table(const truetype_names &names);
sfnt_table os2_table(const std::vector<sfnt_glyph> &glyphs, const sfnt_metrics &metrics);
sfnt_table post_table(const std::vector<sfnt_glyph> &glyphs, const sfnt_metrics &metrics);
sfnt_table head_table(const std::vector<sfnt_glyph> &glyphs);
sfnt_table hhea_table(const std::vector<sfnt_glyph> &glyphs, const sfnt_metrics &metrics);
sfnt_table hmtx_table(const std::vector<sfnt_glyph> &glyphs);
sfnt_table maxp_table(const std::vector<sfnt_glyph> &glyphs);
sfnt_table gasp_table();
// The strike of 16 pixels per em: the dots of each glyph (.notdef's first),
// descent rows of them below the baseline.
struct strike_data {
  sfnt_table eblc, ebdt;
};
strike_data eblc_and_ebdt(const std::vector<font_glyph> &glyphs, int descent);

// The font file of tables, in any order, with its directory and checksums.
std::vector<unsigned char> sfnt_file(std::vector<sfnt_table> tables);

#endif
