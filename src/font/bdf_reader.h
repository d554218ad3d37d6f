// Reads BDF fonts as FreeType and bdftopcf do (BDF 2.1, and 2.2 files that
// use nothing new in 2.2), one glyph at a time, so that only the glyph being
// read is held, whatever the size of the file.
#ifndef CGDOTS_FONT_BDF_READER_H
#define CGDOTS_FONT_BDF_READER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure.h"
#include "font/bdf.h"

// What a font's codes are: Unicode code points, or the codes of a JIS set
// (row and column of JIS X 0208 in one of its orders, or a byte of JIS X
// 0201), as its CHARSET_REGISTRY and CHARSET_ENCODING say.
enum class bdf_encoding { unicode, jis_x0208_1978, jis_x0208_1983, jis_x0208_1990, jis_x0201 };

// The font's lines above and below the baseline (FONT_ASCENT and
// FONT_DESCENT, or where it has none its FONTBOUNDINGBOX's), and its codes.
struct bdf_metrics {
  int ascent = 0, descent = 0;
  bdf_encoding encoding = bdf_encoding::unicode;
};

struct bdf_read_glyph {
  std::string name{};   // STARTCHAR's, as a message shows it: cut short, no control bytes
  std::size_t line = 0; // the line of its STARTCHAR
  long code = -1;       // its ENCODING, a code of the font's encoding; -1 for none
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

// Reads a font of Unicode (ISO10646-1) or JIS codes (JISX0208.1978-0,
// JISX0208.1983-0, JISX0208.1990-0, JISX0201.1976-0); a file that is not a
// whole, well-formed BDF font is refused with the line and its fault.
failure read_bdf_file(const char *name, const bdf_taker &taker);

// The same, from an open file of which the bytes of head were read already.
failure read_bdf_input(int fd, std::string_view head, const bdf_taker &taker);

// Whether a file's first bytes are a BDF font's STARTFONT line.
inline bool begins_as_bdf(std::string_view head) { return head.starts_with("STARTFONT"); }

#endif
