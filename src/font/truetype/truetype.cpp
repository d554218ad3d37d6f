/*
 * Builds a TrueType font file in memory from dot glyphs. A .notdef box goes in front of the
 * caller's glyphs, each cell is turned into contours in font units, and the table writers take
 * that one list, so a glyph's place in it is its glyph index in every table. The tables then go to
 * sfnt_file, which joins them into one file.
 */
#include "font/truetype/truetype.h"

#include <algorithm>

#include "font/truetype/sfnt.h"

namespace {

// .notdef, which stands for a character the font lacks: an empty box, as
// wide as a one-byte cell.
font_glyph missing_glyph() {
  font_glyph g{0, 8, 16, {}};
  for (int y = 2; y <= 13; ++y)
    g.rows[y] = y == 2 || y == 13 ? 0x7E00 : 0x4200;
  return g;
}

sfnt_glyph sfnt_glyph_of(const font_glyph &glyph, int descent) {
  sfnt_glyph g;
  g.code = glyph.code;
  g.also = glyph.also;
  g.advance = glyph.width * units_per_dot;
  // A glyph shorter than the cell (the 8x8 set's) stands at its top.
  const int bottom = 16 - glyph.height - descent;
  // An outline's y counts up from the glyph's own bottom row, so bottom moves it to the baseline:
  // with descent 2, a glyph 16 high starts at -2 and one 8 high at 6, and both end at 14.
  for (const auto &contour : outline_of(glyph)) {
    std::vector<unit_point> points;
    for (const grid_point p : contour)
      points.push_back({p.x * units_per_dot, (p.y + bottom) * units_per_dot});
    g.contours.push_back(std::move(points));
  }
  // The first point sets the box; starting from the zeros would hold x_min at 0 for a glyph that
  // begins at x = 64.
  bool any = false;
  for (const auto &contour : g.contours)
    for (const unit_point p : contour) {
      g.x_min = any ? std::min(g.x_min, p.x) : p.x;
      g.y_min = any ? std::min(g.y_min, p.y) : p.y;
      g.x_max = any ? std::max(g.x_max, p.x) : p.x;
      g.y_max = any ? std::max(g.y_max, p.y) : p.y;
      any = true;
    }
  return g;
}

} // namespace

std::vector<unsigned char> truetype_font(const std::vector<font_glyph> &glyphs, int descent,
                                         const truetype_names &names, truetype_strike strike) {
  std::vector<font_glyph> cells{missing_glyph()};
  cells.insert(cells.end(), glyphs.begin(), glyphs.end());
  std::vector<sfnt_glyph> sfnt_glyphs;
  for (const font_glyph &g : cells)
    sfnt_glyphs.push_back(sfnt_glyph_of(g, descent));
  // The two add up to the em: descent 2 gives 896 and 128, together 1024.
  const sfnt_metrics metrics{(16 - descent) * units_per_dot, descent * units_per_dot};
  glyph_data data = glyf_and_loca(sfnt_glyphs);
  std::vector<sfnt_table> tables{head_table(sfnt_glyphs),
                                 hhea_table(sfnt_glyphs, metrics),
                                 maxp_table(sfnt_glyphs),
                                 os2_table(sfnt_glyphs, metrics),
                                 name_table(names),
                                 cmap_table(sfnt_glyphs),
                                 post_table(sfnt_glyphs, metrics),
                                 std::move(data.loca),
                                 std::move(data.glyf),
                                 hmtx_table(sfnt_glyphs),
                                 gasp_table()};
  if (strike == truetype_strike::with) {
    // Takes cells, not glyphs: the strike numbers its images by position, and without .notdef each
    // would be one off from its outline.
    strike_data bitmaps = eblc_and_ebdt(cells, descent);
    tables.push_back(std::move(bitmaps.eblc));
    tables.push_back(std::move(bitmaps.ebdt));
  }
  return sfnt_file(std::move(tables));
}
