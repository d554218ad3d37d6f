// The tables of the font's header and metrics: head, hhea, maxp, hmtx, post.
#include <algorithm>
#include <string>

#include "font/truetype/sfnt.h"

namespace {

struct font_box {
  int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

font_box box_of(const std::vector<sfnt_glyph> &glyphs) {
  font_box b;
  bool any = false;
  for (const sfnt_glyph &g : glyphs) {
    if (g.contours.empty())
      continue;
    b = any ? font_box{std::min(b.x_min, g.x_min), std::min(b.y_min, g.y_min),
                       std::max(b.x_max, g.x_max), std::max(b.y_max, g.y_max)}
            : font_box{g.x_min, g.y_min, g.x_max, g.y_max};
    any = true;
  }
  return b;
}

} // namespace

sfnt_table head_table(const std::vector<sfnt_glyph> &glyphs) {
  const font_box b = box_of(glyphs);
  table_bytes t;
  t.u32(0x00010000); // version 1.0
  t.u32(0x00010000); // the font's revision, 1.0
  t.u32(0);          // checkSumAdjustment, set when the file is whole
  t.u32(0x5F0F3CF5); // magic
  // The baseline at y = 0, the left side bearing at x = 0, and integer sizes
  // in the scaler, so that a dot is a whole number of pixels.
  t.u16(0x0001 | 0x0002 | 0x0008);
  t.u16(units_per_em);
  // Created and modified: a fixed date (in seconds since 1904), so that the
  // same image always makes the same file.
  for (int date = 0; date < 2; ++date) {
    t.u32(0);
    t.u32(3880656000u);
  }
  t.i16(b.x_min);
  t.i16(b.y_min);
  t.i16(b.x_max);
  t.i16(b.y_max);
  t.u16(0);  // macStyle: regular
  t.u16(16); // the smallest size that shows every dot
  t.i16(2);  // strongly left to right, with neutrals
  t.i16(1);  // loca's offsets are 32 bits
  t.i16(0);
  return {"head", std::move(t.bytes)};
}

sfnt_table hhea_table(const std::vector<sfnt_glyph> &glyphs, const sfnt_metrics &metrics) {
  int widest = 0, min_left = 0, min_right = 0, max_extent = 0;
  bool any = false;
  for (const sfnt_glyph &g : glyphs) {
    widest = std::max(widest, g.advance);
    if (g.contours.empty())
      continue;
    const int right = g.advance - g.x_max;
    min_left = any ? std::min(min_left, g.x_min) : g.x_min;
    min_right = any ? std::min(min_right, right) : right;
    max_extent = std::max(max_extent, g.x_max);
    any = true;
  }
  table_bytes t;
  t.u32(0x00010000);
  t.i16(metrics.ascent);
  t.i16(-metrics.descent);
  t.i16(0); // line gap
  t.u16(static_cast<unsigned>(widest));
  t.i16(min_left);
  t.i16(min_right);
  t.i16(max_extent);
  t.i16(1); // the caret upright
  t.i16(0);
  t.i16(0);
  for (int reserved = 0; reserved < 5; ++reserved)
    t.i16(0); // and metricDataFormat
  t.u16(static_cast<unsigned>(glyphs.size()));
  return {"hhea", std::move(t.bytes)};
}

sfnt_table maxp_table(const std::vector<sfnt_glyph> &glyphs) {
  std::size_t points = 0, contours = 0;
  for (const sfnt_glyph &g : glyphs) {
    points = std::max(points, g.points());
    contours = std::max(contours, g.contours.size());
  }
  table_bytes t;
  t.u32(0x00010000);
  t.u16(static_cast<unsigned>(glyphs.size()));
  t.u16(static_cast<unsigned>(points));
  t.u16(static_cast<unsigned>(contours));
  t.u16(0); // no composite glyphs
  t.u16(0);
  t.u16(2); // the twilight zone, though no glyph has instructions
  for (int none = 0; none < 8; ++none)
    t.u16(0); // no instructions, storage, functions or components
  return {"maxp", std::move(t.bytes)};
}

sfnt_table hmtx_table(const std::vector<sfnt_glyph> &glyphs) {
  table_bytes t;
  for (const sfnt_glyph &g : glyphs) {
    t.u16(static_cast<unsigned>(g.advance));
    t.i16(g.x_min);
  }
  return {"hmtx", std::move(t.bytes)};
}

sfnt_table post_table(const std::vector<sfnt_glyph> &glyphs) {
  table_bytes t;
  t.u32(0x00020000); // version 2: the glyphs' names follow
  t.u32(0);          // upright
  t.i16(-units_per_dot);
  t.i16(units_per_dot); // the underline: the row of dots below the baseline
  t.u32(0);             // half and full widths: not of fixed pitch
  for (int memory = 0; memory < 4; ++memory)
    t.u32(0);
  t.u16(static_cast<unsigned>(glyphs.size()));
  // .notdef is the first of the Macintosh's standard names; the others are
  // numbered after the 258 of them.
  for (std::size_t id = 0; id < glyphs.size(); ++id)
    t.u16(id == 0 ? 0 : static_cast<unsigned>(258 + id - 1));
  for (std::size_t id = 1; id < glyphs.size(); ++id) {
    const std::string name = glyph_name(glyphs[id].code);
    t.u8(static_cast<unsigned>(name.size()));
    t.bytes.insert(t.bytes.end(), name.begin(), name.end());
  }
  return {"post", std::move(t.bytes)};
}
