// BDF 2.1 fonts indexed by Unicode (ISO10646-1), as bdftopcf, fonttosfnt,
// bdf2psf and FontForge take them.
#ifndef CGDOTS_FONT_BDF_H
#define CGDOTS_FONT_BDF_H

#include <string>
#include <vector>

#include "font/font_glyph.h"

using bdf_glyph = font_glyph;

struct bdf_font {
  std::string family;    // in the XLFD name: letters, digits and spaces
  int height, descent;   // dots, descent of them below the baseline
  int cell_width;        // the dots of one column: AVERAGE_WIDTH is ten times it
  std::string copyright; // one line
  std::string comment;   // lines ended by '\n', each a COMMENT of the file
};

// The text of the font, its glyphs in the order of their code points. A glyph
// reached from further code points is written again at each of them, named
// after the first and then its own (uniFF5E.uni301C), so that a reader knows
// it for a copy. Its default character is the geta mark (U+3013), which
// Japanese type sets for a missing one, where the glyphs hold it, else the
// space.
std::string bdf_text(const bdf_font &font, const std::vector<bdf_glyph> &glyphs);

// A glyph's bounding box (BBX): its size in dots and the offset of its lower
// left dot from the origin on the baseline.
struct bdf_box {
  int width, height, x, y;
};

// A cell is written whole, its top at the font's top, ascent rows above the
// baseline: in a font as high as the cell its box is the font's cell. A glyph
// read back is placed in its cell by the same rule: its box's top row this
// many rows below the cell's top.
inline bdf_box cell_box(int width, int height, int ascent) {
  return {width, height, 0, ascent - height};
}
inline int box_top_in_cell(const bdf_box &box, int ascent) { return ascent - (box.y + box.height); }

#endif
