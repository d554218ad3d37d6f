// The pixels of a PNG image that a program wrote, as the tests read them.
#ifndef CGDOTS_TESTS_SUPPORT_PNG_PIXELS_H
#define CGDOTS_TESTS_SUPPORT_PNG_PIXELS_H

#include <png.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <vector>

struct png_pixels {
  png_uint_32 width = 0, height = 0; // 0 where the file is not a PNG image
  std::size_t channels = 0;          // bytes per pixel: 1 grey, 3 red, green and blue
  std::vector<unsigned char> bytes;  // rows top to bottom

  const unsigned char *pixel(std::size_t x, std::size_t y) const {
    return &bytes[channels * (y * width + x)];
  }
  // Of a grey image: whether the pixel is lit, as cgview draws a dot.
  bool dot(std::size_t x, std::size_t y) const { return *pixel(x, y) != 0; }
  // Of a colour image.
  std::array<unsigned char, 3> at(std::size_t x, std::size_t y) const {
    const unsigned char *p = pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  bool black(std::size_t x, std::size_t y) const {
    return at(x, y) == std::array<unsigned char, 3>{};
  }
};

// The image at path in format: PNG_FORMAT_GRAY or PNG_FORMAT_RGB.
inline png_pixels read_png_pixels(const std::filesystem::path &path, png_uint_32 format) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png_pixels result;
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    return result;
  png.format = format;
  result.bytes.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, result.bytes.data(), 0, nullptr)) {
    result.width = png.width;
    result.height = png.height;
    result.channels = PNG_IMAGE_PIXEL_CHANNELS(format);
  }
  return result;
}

// The size of the image at path from its header alone, for images too large
// to hold; 0 x 0 where the file is not a PNG image.
struct png_size {
  png_uint_32 width = 0, height = 0;
  bool operator==(const png_size &) const = default;
};

inline png_size read_png_size(const std::filesystem::path &path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png_size size;
  if (png_image_begin_read_from_file(&png, path.c_str())) {
    size = {png.width, png.height};
    png_image_free(&png);
  }
  return size;
}

#endif
