// Reading cgdots's output as lines of glyphs laid side by side.
#ifndef CGDOTS_CGVIEW_GLYPH_LINES_H
#define CGDOTS_CGVIEW_GLYPH_LINES_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The most digit rows a glyph can have: those of an 8-digit glyph whose
// header asks for the most the character generator allows.
inline constexpr std::size_t most_glyph_rows = 16;

// A glyph of a line: its digits a row and its rows.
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

// Called with each line as soon as it is complete; returns the reason to
// stop, or an empty string to go on.
using line_drawer = std::function<std::string(const glyph_line &)>;

// Reads the inputs named (nullptr for standard input) in turn and lays their
// glyphs out in lines at most `width` columns wide; a glyph wider than that
// has a line of its own. Returns the reason it stopped ("NAME:LINE: what is
// wrong"), or an empty string once every line has been drawn.
//
// before_read is called before each read that may wait, so that what has been
// drawn can be passed on first; it too returns the reason to stop, or an empty
// string.
std::string read_glyph_lines(const std::vector<const char *> &names, std::size_t width,
                             const line_drawer &draw,
                             const std::function<std::string()> &before_read);

#endif
