// The glyf table, each glyph's contours, and loca, where each glyph begins.
#include <cstdlib>

#include "font/truetype/sfnt.h"

namespace {

enum point_flag : unsigned {
  on_curve = 0x01,
  x_short = 0x02,
  y_short = 0x04,
  repeat = 0x08,
  x_same_or_positive = 0x10,
  y_same_or_positive = 0x20
};

// One coordinate as a change from the last point's: nothing where it is the
// same, a byte and its sign in the flags where it fits, else two bytes.
void put_delta(int delta, unsigned short_flag, unsigned same_flag, unsigned &flag,
               table_bytes &out) {
  if (delta == 0) {
    flag |= same_flag;
  } else if (std::abs(delta) <= 0xFF) {
    flag |= short_flag | (delta > 0 ? same_flag : 0);
    out.u8(static_cast<unsigned>(std::abs(delta)));
  } else {
    out.i16(delta);
  }
}

// A run of equal flags is written once with its count.
void put_flags(const std::vector<unsigned> &flags, table_bytes &out) {
  for (std::size_t i = 0; i < flags.size();) {
    std::size_t run = 1;
    while (i + run < flags.size() && flags[i + run] == flags[i] && run < 256)
      ++run;
    if (run > 1) {
      out.u8(flags[i] | repeat);
      out.u8(static_cast<unsigned>(run - 1));
    } else {
      out.u8(flags[i]);
    }
    i += run;
  }
}

void put_glyph(const sfnt_glyph &g, table_bytes &out) {
  out.i16(static_cast<int>(g.contours.size())); // numberOfContours
  out.i16(g.x_min);                             // xMin
  out.i16(g.y_min);                             // yMin
  out.i16(g.x_max);                             // xMax
  out.i16(g.y_max);                             // yMax
  std::size_t end = 0;
  for (const auto &contour : g.contours) {
    end += contour.size();
    out.u16(static_cast<unsigned>(end - 1)); // endPtsOfContours
  }
  out.u16(0); // instructionLength: none
  std::vector<unsigned> flags;
  table_bytes xs, ys;
  unit_point last{0, 0};
  for (const auto &contour : g.contours)
    for (const unit_point p : contour) {
      unsigned flag = on_curve;
      put_delta(p.x - last.x, x_short, x_same_or_positive, flag, xs);
      put_delta(p.y - last.y, y_short, y_same_or_positive, flag, ys);
      flags.push_back(flag);
      last = p;
    }
  put_flags(flags, out);                                               // flags
  out.bytes.insert(out.bytes.end(), xs.bytes.begin(), xs.bytes.end()); // xCoordinates
  out.bytes.insert(out.bytes.end(), ys.bytes.begin(), ys.bytes.end()); // yCoordinates
}

} // namespace

glyph_data glyf_and_loca(const std::vector<sfnt_glyph> &glyphs) {
  table_bytes glyf, loca;
  for (const sfnt_glyph &g : glyphs) {
    loca.u32(static_cast<std::uint32_t>(glyf.bytes.size())); // offsets
    if (g.contours.empty())
      continue; // a glyph of no contour takes no bytes
    put_glyph(g, glyf);
    while (glyf.bytes.size() % 4)
      glyf.u8(0);
  }
  loca.u32(static_cast<std::uint32_t>(glyf.bytes.size()));
  return {{"glyf", std::move(glyf.bytes)}, {"loca", std::move(loca.bytes)}};
}
