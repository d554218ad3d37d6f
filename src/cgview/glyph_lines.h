// Reading cgdots's output as lines of glyphs laid side by side.
#ifndef CGDOTS_CGVIEW_GLYPH_LINES_H
#define CGDOTS_CGVIEW_GLYPH_LINES_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "files/failure.h"

// The most digit rows a glyph can have: those of an 8-digit glyph whose
// header asks for the most the character generator allows.
inline constexpr std::size_t most_glyph_rows = 16;

// A glyph of a line: its digits per row and its count of rows.
struct glyph_size {
  unsigned char width, rows;
};

// One line of glyphs: rows of digits '0' to '3', a glyph's digits at the
// columns it was given and '0' wherever no glyph reaches.
struct glyph_line {
  std::size_t width = 0; // columns, the sum of its glyphs' widths
  std::size_t rows = 0;  // digit rows, the most of any glyph in it
  std::size_t stride = 0;
  const char *digits = nullptr; // row r starts at digits + r * stride
  // Its glyphs from the left, each next to the one before.
  const std::vector<glyph_size> *glyphs = nullptr;
};

// Called with each line as soon as it is complete; a failure stops the
// reading.
using line_drawer = std::function<failure(const glyph_line &)>;

// Reads the inputs named (nullptr for standard input) in turn and lays their
// glyphs out in lines at most `width` columns wide; a glyph wider than that
// has a line of its own. Fails where an input cannot be read or is not what
// cgdots prints, and sets place to what the message names: "NAME" for an
// input that cannot be opened or read, "NAME:LINE" for the line of one that
// is wrong. Where draw or before_read fails, place is empty.
//
// before_read is called before each read that may wait, so that what has been
// drawn can be passed on first.
failure read_glyph_lines(const std::vector<const char *> &names, std::size_t width,
                         const line_drawer &draw, const std::function<failure()> &before_read,
                         std::string &place);

#endif
