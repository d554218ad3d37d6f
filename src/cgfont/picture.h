// The pictures of the chart and of the differences, drawn in a few colours
// and written as PNG images.
#ifndef CGDOTS_CGFONT_PICTURE_H
#define CGDOTS_CGFONT_PICTURE_H

#include <cstddef>
#include <string>
#include <vector>

#include "cgfont/cells.h"

enum colour : unsigned char {
  paper,
  ink,
  grid,       // the lines between cells, and cells outside a set
  empty_cell, // a cell the image leaves empty where the machine holds nothing
  only_a,     // diff: dots only in the first image
  only_b,     // diff: dots only in the second
  marked,     // diff: a cell that differs, in the sheet of a large diff
  colours
};

struct point {
  std::size_t x, y;
};

struct picture {
  std::size_t width = 0, height = 0;
  std::vector<unsigned char> pixels; // one colour per pixel, row by row
};

// A picture of paper alone.
picture blank_picture(std::size_t width, std::size_t height);

inline void put_pixel(picture &p, std::size_t x, std::size_t y, colour c) {
  p.pixels[y * p.width + x] = c;
}
void fill_box(picture &p, std::size_t x, std::size_t y, std::size_t w, std::size_t h, colour c);

// Text in the built-in image's 8x16 set, whatever image is shown: 8 dots
// per character, 16 high.
void draw_text(picture &p, std::size_t x, std::size_t y, const std::string &text, colour c = ink);

// The dots of a pattern at (x, y), in colour c.
void draw_cell_dots(picture &p, std::size_t x, std::size_t y, const cell_dots &dots, colour c);

// Two patterns over each other at (x, y): ink where both have a dot, only_a
// where a alone has one, only_b where b alone has.
void draw_overlaid_dots(picture &p, std::size_t x, std::size_t y, const cell_dots &a,
                        const cell_dots &b);

// Writes p, each pixel scale x scale, as a PNG image to the named file (- for
// standard output); reports on standard error and returns false on failure.
bool write_picture(const picture &p, std::size_t scale, const char *name);

#endif
