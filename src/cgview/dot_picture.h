// cgview's picture: one bit per dot, kept as the lines arrive, then encoded
// as a PNG image once its size is known.
#ifndef CGDOTS_CGVIEW_DOT_PICTURE_H
#define CGDOTS_CGVIEW_DOT_PICTURE_H

#include <cstddef>
#include <memory>
#include <vector>

#include "cgview/glyph_lines.h"
#include "png/png_image.h"

struct dot_picture {
  std::size_t scale = 1;      // the side of each dot, in pixels
  std::size_t line_width = 0; // --width, for the advice when it does not fit
  // The lines top to bottom. Each line is its count of glyphs (two bytes,
  // low first); then one byte for each glyph, holding twice its dot rows
  // plus its bytes per dot row less 1; then its dot rows, each holding the
  // bytes of only the glyphs that reach down to it, the leftmost dot in
  // bit 7. A glyph keeps its own height, not its line's, so that a picture
  // takes about a quarter of its input whatever the glyphs' heights. The
  // blocks are never moved once made, and no line is split between two.
  std::vector<std::unique_ptr<unsigned char[]>> blocks;
  std::size_t block_used = 0; // bytes of the last block taken
  std::size_t lines = 0;
  std::size_t width = 0; // dots across: the widest line
  std::size_t rows = 0;  // dot rows
};

// Adds a line of glyphs below the others, two dot rows per digit row; fails
// where the picture would be too large for a PNG image.
failure add_line(dot_picture &picture, const glyph_line &line);

// Encodes the picture as a PNG image onto fd.
failure write_png(const dot_picture &picture, int fd);

#endif
