// The pixels of a PNG image that a program wrote, as the tests read them.
#ifndef CGDOTS_TESTS_SUPPORT_PNG_PIXELS_H
#define CGDOTS_TESTS_SUPPORT_PNG_PIXELS_H

#include <png.h>

#include <filesystem>
#include <vector>

struct png_pixels {
  png_uint_32 width = 0, height = 0; // 0 where the file is not a PNG image
  std::vector<unsigned char> bytes;  // rows top to bottom, in the format asked for
};

// The image at path in format, one of libpng's PNG_FORMAT_ values.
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
  }
  return result;
}

#endif
