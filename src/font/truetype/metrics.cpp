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
  t.u16(1);          // majorVersion
  t.u16(0);          // minorVersion
  t.u32(0x00010000); // fontRevision: 1.0
  t.u32(0);          // checkSumAdjustment, set when the file is whole
  t.u32(0x5F0F3CF5); // magicNumber
  // The baseline at y = 0, the left side bearing at x = 0, and integer sizes
  // in the scaler, so that a dot is a whole number of pixels.
  t.u16(0x0001 | 0x0002 | 0x0008); // flags
  t.u16(units_per_em);             // unitsPerEm
  // A fixed date (in seconds since 1904), so that the same image always
  // makes the same file.
  const std::uint32_t date = 3880656000u;
  t.u32(0);
  t.u32(date); // created
  t.u32(0);
  t.u32(date);    // modified
  t.i16(b.x_min); // xMin
  t.i16(b.y_min); // yMin
  t.i16(b.x_max); // xMax
  t.i16(b.y_max); // yMax
  t.u16(0);       // macStyle: regular
  t.u16(16);      // lowestRecPPEM: the smallest size that shows every dot
  t.i16(2);       // fontDirectionHint: strongly left to right, with neutrals
  t.i16(1);       // indexToLocFormat: loca's offsets are 32 bits
  t.i16(0);       // glyphDataFormat
  return {"head", std::move(t.bytes)};
}

sfnt_table hhea_table(const std::vector<sfnt_glyph> &glyphs, const sfnt_metrics &metrics) {
  int widest = 0, min_left = 0, min_right = 0, max_extent = 0;
  bool any = false;
  for (const sfnt_glyph &g : glyphs) {
    widest = std::max(widest, g.advance);
    if (g.contours.empty())
      continue;
    // The left side bearing is x_min (hmtx), so lsb + (xMax - xMin) is x_max.
    const int right = g.advance - g.x_max;
    min_left = any ? std::min(min_left, g.x_min) : g.x_min;
    min_right = any ? std::min(min_right, right) : right;
    max_extent = std::max(max_extent, g.x_max);
    any = true;
  }
  table_bytes t;
  t.u16(1);                             // majorVersion
  t.u16(0);                             // minorVersion
  t.i16(metrics.ascent);                // ascender
  t.i16(-metrics.descent);              // descender
  t.i16(0);                             // lineGap
  t.u16(static_cast<unsigned>(widest)); // advanceWidthMax
  t.i16(min_left);                      // minLeftSideBearing
  t.i16(min_right);                     // minRightSideBearing
  t.i16(max_extent);                    // xMaxExtent
  t.i16(1);                             // caretSlopeRise: upright
  t.i16(0);                             // caretSlopeRun
  t.i16(0);                             // caretOffset
  for (int reserved = 0; reserved < 4; ++reserved)
    t.i16(0);                                  // reserved
  t.i16(0);                                    // metricDataFormat
  t.u16(static_cast<unsigned>(glyphs.size())); // numberOfHMetrics
  return {"hhea", std::move(t.bytes)};
}

sfnt_table maxp_table(const std::vector<sfnt_glyph> &glyphs) {
  std::size_t points = 0, contours = 0;
  for (const sfnt_glyph &g : glyphs) {
    points = std::max(points, g.points());
    contours = std::max(contours, g.contours.size());
  }
  table_bytes t;
  t.u32(0x00010000);                           // version 1.0
  t.u16(static_cast<unsigned>(glyphs.size())); // numGlyphs
  t.u16(static_cast<unsigned>(points));        // maxPoints
  t.u16(static_cast<unsigned>(contours));      // maxContours
  t.u16(0);                                    // maxCompositePoints
  t.u16(0);                                    // maxCompositeContours
  t.u16(2); // maxZones: the twilight zone too, though no glyph has instructions
  t.u16(0); // maxTwilightPoints
  t.u16(0); // maxStorage
  t.u16(0); // maxFunctionDefs
  t.u16(0); // maxInstructionDefs
  t.u16(0); // maxStackElements
  t.u16(0); // maxSizeOfInstructions
  t.u16(0); // maxComponentElements
  t.u16(0); // maxComponentDepth
  return {"maxp", std::move(t.bytes)};
}

sfnt_table hmtx_table(const std::vector<sfnt_glyph> &glyphs) {
  table_bytes t;
  for (const sfnt_glyph &g : glyphs) {
    t.u16(static_cast<unsigned>(g.advance)); // advanceWidth
    t.i16(g.x_min);                          // lsb
  }
  return {"hmtx", std::move(t.bytes)};
}

sfnt_table post_table(const std::vector<sfnt_glyph> &glyphs, const sfnt_metrics &metrics) {
  table_bytes t;
  t.u32(0x00020000); // version 2.0: the glyphs' names follow
  t.u32(0);          // italicAngle: upright
  // The underline is the cell's bottom row of dots; the field is its top.
  t.i16(units_per_dot - metrics.descent);      // underlinePosition
  t.i16(units_per_dot);                        // underlineThickness
  t.u32(fixed_pitch(glyphs) ? 1 : 0);          // isFixedPitch
  t.u32(0);                                    // minMemType42
  t.u32(0);                                    // maxMemType42
  t.u32(0);                                    // minMemType1
  t.u32(0);                                    // maxMemType1
  t.u16(static_cast<unsigned>(glyphs.size())); // numGlyphs
  // .notdef is the first of the Macintosh's standard names; the others are
  // numbered after the 258 of them.
  for (std::size_t id = 0; id < glyphs.size(); ++id)
    t.u16(id == 0 ? 0 : static_cast<unsigned>(258 + id - 1)); // glyphNameIndex
  for (std::size_t id = 1; id < glyphs.size(); ++id) {
    const std::string name = glyph_name(glyphs[id].code);
    t.u8(static_cast<unsigned>(name.size())); // stringData: a Pascal string
    t.bytes.insert(t.bytes.end(), name.begin(), name.end());
  }
  return {"post", std::move(t.bytes)};
}
