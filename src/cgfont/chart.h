// The code chart: each set as a table of 16 columns, the code of each line's
// first cell on the left, the low digit of the code above each column, and
// the set's name above. The tables stand in columns side by side, in the
// order of their sets down each column, as many columns as bring the whole
// sheet nearest to 4:3.
#ifndef CGDOTS_CGFONT_CHART_H
#define CGDOTS_CGFONT_CHART_H

#include <array>
#include <vector>

#include "cgfont/cgfont.h"
#include "cgfont/picture.h"

// A cell is pitch pixels on each side, its grid line included; its pattern begins
// pattern_inset pixels in from the cell's top left corner.
inline constexpr std::size_t chart_pitch = 19, chart_pattern_inset = 2;

using chart_point = point;

// The top left pixel of code's pattern in the chart of sets (before
// --scale); code must be in one of them.
chart_point pattern_place(const std::vector<cell_set> &sets, std::uint16_t code);

// Where the labels of set's table begin in the chart of sets (before
// --scale): each is a line of text in the built-in 8x16 set.
struct table_labels {
  chart_point title;
  std::array<chart_point, 16> column_digits;
  std::vector<chart_point> line_codes; // one for each line of cells
};
table_labels labels_of(const std::vector<cell_set> &sets, cell_set set);

// The cells of a diff's sheet: where other is given, each cell whose code
// is marked shows image's pattern and other's over each other on a marked
// ground.
struct chart_marks {
  const font_image *other = nullptr;
  std::vector<bool> marked = std::vector<bool>(0x10000); // by code
};

picture draw_chart(const font_image &image, const std::vector<cell_set> &sets,
                   const chart_marks &marks = {});

// The size of the chart of sets (before --scale).
point chart_size(const std::vector<cell_set> &sets);

#endif
