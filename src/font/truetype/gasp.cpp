// The gasp table: at which sizes a renderer smooths the outlines.
#include "font/truetype/sfnt.h"

namespace {

enum gasp_behavior : unsigned {
  gasp_dogray = 0x0002,              // grey levels
  gasp_symmetric_smoothing = 0x0008, // ClearType's smoothing along y too
};

// Sizes up to 16 * this are listed one by one. Past them a dot is more than
// eight pixels wide, and a smoothed edge can no longer be told from a sharp one.
constexpr unsigned sharp_multiples = 8;

} // namespace

// At each multiple of 16 pixels per em every edge falls on a pixel's edge, so
// the dots are drawn sharp there, with no smoothing, as pixel fonts ask of
// Windows; between, the edges fall inside pixels and are smoothed. The
// glyphs have no instructions, so no size asks for grid-fitting.
sfnt_table gasp_table() {
  constexpr unsigned smooth = gasp_dogray | gasp_symmetric_smoothing, sharp = 0;
  table_bytes t;
  t.u16(1);                       // version
  t.u16(2 * sharp_multiples + 1); // numRanges
  for (unsigned multiple = 1; multiple <= sharp_multiples; ++multiple) {
    t.u16(16 * multiple - 1); // rangeMaxPPEM
    t.u16(smooth);            // rangeGaspBehavior
    t.u16(16 * multiple);     // rangeMaxPPEM
    t.u16(sharp);             // rangeGaspBehavior
  }
  t.u16(0xFFFF); // rangeMaxPPEM: every larger size
  t.u16(smooth); // rangeGaspBehavior
  return {"gasp", std::move(t.bytes)};
}
