// The outline of a glyph's dots.
#ifndef CGDOTS_FONT_TRUETYPE_OUTLINE_H
#define CGDOTS_FONT_TRUETYPE_OUTLINE_H

#include <vector>

#include "font/font_glyph.h"

// A corner of the dot grid: x from the glyph's left, y up from its bottom.
struct grid_point {
  int x, y;
};

// The fewest contours that draw exactly the union of the glyph's dots, each
// point a corner where the outline turns: outer contours clockwise and holes
// counter-clockwise, with the ink on the right of every edge. Two dots that
// meet only at a corner join there, so that a diagonal line of dots is one
// contour, which passes through each such corner twice.
std::vector<std::vector<grid_point>> outline_of(const font_glyph &glyph);

#endif
