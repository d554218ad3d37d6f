// The picture of cgfont diff: a heading that names the two images, A and B
// each in its colour, with the letters over the panels below; then one line
// for each cell that differs: its codes, the character the machine holds
// there (the built-in image's pattern and its Unicode name), and the cell in
// A, in B, and both over each other. Where no cell differs, the heading and
// a line that says so; where bytes outside the served cells differ, a last
// line that counts them.
#ifndef CGDOTS_CGFONT_DIFF_H
#define CGDOTS_CGFONT_DIFF_H

#include <array>
#include <cstddef>

#include "cgfont/picture.h"

// Where the text of a heading line begins: line 0 names A, line 1 B, line 2
// holds the panels' letters (or says that no cell differs).
point heading_place(std::size_t line);

// The places of a line for a cell that differs: where its texts begin, and
// where the top left dot of each pattern goes (the character, then A, B
// and both).
struct difference_places {
  point codes, name;
  point character;
  std::array<point, 3> panels;
};
difference_places places_of_difference(std::size_t line);

// The width of a panel, with its frame; the letter over a panel is centred
// above it.
inline constexpr std::size_t diff_panel = 20;

// The height of a line of the picture, and the lines of its heading (the
// names of A and B, then the count).
inline constexpr std::size_t diff_line_height = 20, diff_heading_lines = 3;

// Where the listing of the cells that differ would be taller than the chart
// of the sets compared, the picture is that chart below the heading, each
// cell that differs on a marked ground with A's and B's patterns over each
// other. The chart begins this far down.
inline constexpr std::size_t diff_sheet_top = diff_heading_lines * diff_line_height;

#endif
