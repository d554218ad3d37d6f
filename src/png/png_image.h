// PNG images: the encoder the programs share.
#ifndef CGDOTS_PNG_PNG_IMAGE_H
#define CGDOTS_PNG_PNG_IMAGE_H

#include <cstddef>
#include <string>

#include "files/failure.h"

// The most pixels across or down: libpng's readers take no more by default.
inline constexpr std::size_t most_png_pixels = 1000000;

// The most pixels in all: more than the whole of a 10 MB text draws at one
// pixel per dot, and few enough to be written in seconds, not minutes.
inline constexpr std::size_t most_png_area = std::size_t{1} << 31;

// Refuses a picture of width x height pixels past the limits, the reason
// giving its size ("W x H pixels, more than ...").
failure check_png_size(std::size_t width, std::size_t height);

// A picture as the encoder takes it, a row at a time.
struct png_rows {
  std::size_t width = 0, height = 0; // pixels
  // 0: grey, one bit per pixel, the leftmost in bit 7, 1 for white;
  // otherwise the number of colours in palette, one byte per pixel.
  std::size_t colours = 0;
  const unsigned char (*palette)[3] = nullptr; // red, green, blue
  // Returns pixel row y. Each row is asked for once, top to bottom, and its
  // bytes must stay valid until the next call. Nothing with a destructor may
  // be made in it: libpng leaves it by longjmp when it fails.
  const unsigned char *(*row)(void *context, std::size_t y) = nullptr;
  void *context = nullptr;
};

// Encodes the picture as a PNG image onto fd.
failure encode_png(const png_rows &picture, int fd);

#endif
