// Reads BDF fonts as FreeType and bdftopcf do (BDF 2.1, and 2.2 files that
// use nothing new in 2.2), one glyph at a time, so that only the glyph being
// read is held, whatever the size of the file.
#ifndef CGDOTS_FONT_BDF_READER_H
#define CGDOTS_FONT_BDF_READER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/failure.h"
#include "font/bdf.h"

// The font's lines above and below the baseline: FONT_ASCENT and
// FONT_DESCENT, or where it has none its FONTBOUNDINGBOX's.
struct bdf_metrics {
  int ascent = 0, descent = 0;
};

struct bdf_read_glyph {
  std::string name{};   // STARTCHAR's, as a message shows it: cut short, no control bytes
  std::size_t line = 0; // the line of its STARTCHAR
  long code = -1;       // its ENCODING, a Unicode code point; -1 for none
  int advance = 0;      // DWIDTH's
  bdf_box box{};
  std::vector<std::uint8_t> bitmap{}; // box.height rows of (box.width + 7) / 8 bytes
  bool dot(int x, int y) const {
    return bitmap[static_cast<std::size_t>(y * ((box.width + 7) / 8) + x / 8)] >> (7 - x % 8) & 1;
  }
};

// What receives the font: its metrics once, before the first glyph, then
// each glyph in turn. A refusal from either stops the reading and is what the
// reading returns.
struct bdf_taker {
  std::function<failure(const bdf_metrics &)> metrics;
  std::function<failure(const bdf_read_glyph &)> glyph;
};

// Reads a font of Unicode (ISO10646-1) codes; a file that is not a whole,
// well-formed BDF font is refused with the line and its fault.
failure read_bdf_file(const char *name, const bdf_taker &taker);

#endif
