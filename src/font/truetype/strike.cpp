// The EBLC and EBDT tables: a strike of the glyphs' dots at 16 pixels per em,
// which renderers draw in place of the outlines at that size.
#include <algorithm>

#include "font/truetype/sfnt.h"

namespace {

constexpr unsigned strike_ppem = 16;
constexpr int cell_height = 16;

// Consecutive glyphs of one width: one index subtable holds them all.
struct glyph_run {
  unsigned first, last;
  int width;
  std::uint32_t image_offset; // in EBDT, of the first glyph's image
};

// The image of a glyph's cell in format 5: its rows, one bit per dot, packed
// with no padding between rows; the last byte padded with zero bits. A glyph
// shorter than the cell stands at its top.
void put_image(const font_glyph &g, table_bytes &ebdt) {
  unsigned byte = 0, bits = 0;
  for (int y = 0; y < cell_height; ++y)
    for (int x = 0; x < g.width; ++x) {
      byte = byte << 1 | (y < g.height && g.dot(x, y) ? 1 : 0);
      if (++bits == 8) {
        ebdt.u8(byte);
        byte = bits = 0;
      }
    }
  if (bits)
    ebdt.u8(byte << (8 - bits));
}

// BigGlyphMetrics of every glyph of a run: the whole cell, its top ascent
// pixels above the baseline; upright in vertical text, centred on the
// vertical baseline.
void put_big_metrics(int width, int ascent, table_bytes &t) {
  t.u8(cell_height);                              // height
  t.u8(width);                                    // width
  t.u8(0);                                        // horiBearingX
  t.u8(ascent);                                   // horiBearingY
  t.u8(width);                                    // horiAdvance
  t.u8(static_cast<unsigned>(-width / 2) & 0xFF); // vertBearingX
  t.u8(0);                                        // vertBearingY
  t.u8(cell_height);                              // vertAdvance
}

} // namespace

strike_data eblc_and_ebdt(const std::vector<font_glyph> &glyphs, int descent) {
  const int ascent = cell_height - descent;
  table_bytes ebdt;
  ebdt.u16(2); // majorVersion
  ebdt.u16(0); // minorVersion
  std::vector<glyph_run> runs;
  int widest = 0;
  for (unsigned id = 0; id < glyphs.size(); ++id) {
    const int width = glyphs[id].width;
    widest = std::max(widest, width);
    if (!runs.empty() && runs.back().width == width)
      runs.back().last = id;
    else
      runs.push_back({id, id, width, static_cast<std::uint32_t>(ebdt.bytes.size())});
    put_image(glyphs[id], ebdt);
  }

  const auto count = static_cast<std::uint32_t>(runs.size());
  constexpr std::uint32_t header_size = 8, bitmap_size_size = 48, array_entry_size = 8,
                          subtable_size = 20;
  table_bytes t;
  t.u16(2); // majorVersion
  t.u16(0); // minorVersion
  t.u32(1); // numSizes
  // BitmapSize
  t.u32(header_size + bitmap_size_size);             // indexSubTableArrayOffset
  t.u32(count * (array_entry_size + subtable_size)); // indexTablesSize
  t.u32(count);                                      // numberOfIndexSubTables
  t.u32(0);                                          // colorRef
  // hori, SbitLineMetrics
  t.u8(ascent);                                 // ascender
  t.u8(static_cast<unsigned>(-descent) & 0xFF); // descender
  t.u8(widest);                                 // widthMax
  t.u8(1);                                      // caretSlopeNumerator: upright
  t.u8(0);                                      // caretSlopeDenominator
  t.u8(0);                                      // caretOffset
  t.u8(0);                                      // minOriginSB
  t.u8(0);                                      // minAdvanceSB
  t.u8(ascent);                                 // maxBeforeBL
  t.u8(static_cast<unsigned>(-descent) & 0xFF); // minAfterBL
  t.u8(0);                                      // pad1
  t.u8(0);                                      // pad2
  for (int field = 0; field < 12; ++field)
    t.u8(0);                                       // vert: no vertical line metrics
  t.u16(0);                                        // startGlyphIndex
  t.u16(static_cast<unsigned>(glyphs.size() - 1)); // endGlyphIndex
  t.u8(strike_ppem);                               // ppemX
  t.u8(strike_ppem);                               // ppemY
  t.u8(1);                                         // bitDepth: one bit per pixel
  t.u8(0x01);                                      // flags: horizontal metrics
  // IndexSubTableArray
  for (std::uint32_t i = 0; i < count; ++i) {
    t.u16(runs[i].first);                                // firstGlyphIndex
    t.u16(runs[i].last);                                 // lastGlyphIndex
    t.u32(count * array_entry_size + i * subtable_size); // additionalOffsetToIndexSubtable
  }
  // IndexSubTable format 2: glyphs of one size, each image after the last
  for (const glyph_run &r : runs) {
    t.u16(2);              // indexFormat
    t.u16(5);              // imageFormat: bit-aligned, no metrics
    t.u32(r.image_offset); // imageDataOffset
    t.u32(static_cast<std::uint32_t>((r.width * cell_height + 7) / 8)); // imageSize
    put_big_metrics(r.width, ascent, t);                                // bigMetrics
  }
  return {{"EBLC", std::move(t.bytes)}, {"EBDT", std::move(ebdt.bytes)}};
}
