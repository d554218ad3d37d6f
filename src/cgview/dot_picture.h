// cgview's picture: one bit per dot, kept as the lines arrive, then encoded
// as a PNG image once its size is known.
#ifndef CGDOTS_CGVIEW_DOT_PICTURE_H
#define CGDOTS_CGVIEW_DOT_PICTURE_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "cgview/glyph_lines.h"
#include "files/png_image.h"

struct dot_picture {
  std::size_t scale = 1;      // the side of each dot, in pixels
  std::size_t line_width = 0; // --width, for the advice when it does not fit
  std::size_t stride = 0;     // bytes per dot row, the same for every line
  // Dot rows top to bottom, the leftmost dot in bit 7, in blocks that are
  // never moved once made.
  std::vector<std::unique_ptr<unsigned char[]>> blocks;
  std::size_t rows_a_block = 0;
  std::size_t width = 0; // dots across: the widest line
  std::size_t rows = 0;  // dot rows
};

// Adds a line of glyphs below the others, two dot rows per digit row. Returns
// why the picture cannot be a PNG image, or an empty string.
std::string add_line(dot_picture &picture, const glyph_line &line);

// Encodes the picture as a PNG image onto fd.
failure write_png(const dot_picture &picture, int fd);

#endif
