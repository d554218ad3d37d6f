// PNG images: the encoder the programs share, and cgview's picture of one
// bit a dot, kept as the lines arrive, then encoded once its size is known.
#ifndef CGDOTS_VIEW_PNG_IMAGE_H
#define CGDOTS_VIEW_PNG_IMAGE_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "view/glyph_lines.h"

// The most pixels across or down: libpng's readers take no more by default.
inline constexpr std::size_t most_png_pixels = 1000000;

// A picture as the encoder takes it, a row at a time.
struct png_rows {
  std::size_t width = 0, height = 0; // pixels
  // 0: grey, one bit a pixel, the leftmost in bit 7, 1 white; otherwise the
  // number of colours of palette, one byte a pixel.
  std::size_t colours = 0;
  const unsigned char (*palette)[3] = nullptr; // red, green, blue
  // Pixel row y, asked for once each, top to bottom; the bytes stay valid
  // until the next call. Nothing with a destructor may be made in it.
  const unsigned char *(*row)(void *context, std::size_t y) = nullptr;
  void *context = nullptr;
};

// Encodes the picture as a PNG image onto fd; returns the reason it failed,
// naming the image as `name`, or an empty string.
std::string encode_png(const png_rows &picture, int fd, const std::string &name);

struct dot_picture {
  std::size_t scale = 1;      // pixels a side for each dot
  std::size_t line_width = 0; // --width, for the advice when it does not fit
  std::size_t stride = 0;     // bytes a dot row, the same for every line
  // Dot rows top to bottom, the leftmost dot in bit 7, in blocks that are
  // never moved once made.
  std::vector<std::unique_ptr<unsigned char[]>> blocks;
  std::size_t rows_a_block = 0;
  std::size_t width = 0; // dots across: the widest line
  std::size_t rows = 0;  // dot rows
};

// Adds a line of glyphs below the others, two dot rows a digit row. Returns
// why the picture cannot be a PNG image, or an empty string.
std::string add_line(dot_picture &picture, const glyph_line &line);

// Encodes the picture as a PNG image onto fd; returns the reason it failed,
// naming the image as `name`, or an empty string.
std::string write_png(const dot_picture &picture, int fd, const std::string &name);

#endif
