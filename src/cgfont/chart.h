// The code chart: each set a table of 16 columns, the code of each line's
// first cell on the left, the low digit of the code above each column, and
// the set's name above; the tables one below another.
#ifndef CGDOTS_CGFONT_CHART_H
#define CGDOTS_CGFONT_CHART_H

#include <vector>

#include "cgfont/cgfont.h"
#include "cgfont/picture.h"

// A cell is pitch pixels a side with its grid line; its pattern begins
// pattern_inset pixels in from the cell's top left corner.
inline constexpr std::size_t chart_pitch = 19, chart_pattern_inset = 2;

struct chart_point {
  std::size_t x, y;
};

// The top left pixel of code's pattern in the chart of sets (before
// --scale); code must be in one of them.
chart_point pattern_place(const std::vector<cell_set> &sets, std::uint16_t code);

picture draw_chart(const font_image &image, const std::vector<cell_set> &sets);

#endif
