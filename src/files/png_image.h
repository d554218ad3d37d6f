// PNG images: the encoder the programs share.
#ifndef CGDOTS_FILES_PNG_IMAGE_H
#define CGDOTS_FILES_PNG_IMAGE_H

#include <cstddef>

#include "files/failure.h"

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

// Encodes the picture as a PNG image onto fd.
failure encode_png(const png_rows &picture, int fd);

#endif
