// Font images of the tests' own: one of random bytes, and any image written
// out as the 2048x2048 one-bit BMP that PC-98 emulators read, with header
// fields a test can change to make a bitmap of another kind.
#ifndef CGDOTS_TESTS_CRAFTED_FONT_H
#define CGDOTS_TESTS_CRAFTED_FONT_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "font/font_rom.h"

// An image of a dump's size filled with random bytes, none of them 0, so
// that a blank answer cannot pass for a served one, nor a byte from the
// wrong place for the right one.
inline std::vector<unsigned char> crafted_font_image() {
  std::mt19937 random(14);
  std::uniform_int_distribution<int> byte(1, 255);
  std::vector<unsigned char> image(font_rom_size);
  for (unsigned char &b : image)
    b = static_cast<unsigned char>(byte(random));
  return image;
}

struct bitmap_header {
  std::int32_t width = 2048, height = 2048;
  std::uint16_t planes = 1, bits_per_pixel = 1;
  std::uint32_t compression = 0;
  std::uint32_t info_size = 40;
  std::uint32_t colours = 0;                       // 0: as many as the bits tell apart
  std::uint32_t palette[2] = {0x000000, 0xFFFFFF}; // 0xRRGGBB
};

namespace font_bitmap_detail {

inline void put(std::string &bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    bytes[at + i] = static_cast<char>(value >> 8 * i & 0xFF);
}

} // namespace font_bitmap_detail

// The bitmap of a dump-layout image: the one-byte code N's 8x16 pattern at
// byte N of the top 16 dot rows, JIS cell (j1, j2) at bytes 2 * (j1 - 20h)
// and the next of dot rows 16 * j2 on; bottom row first, ink the bit of the
// palette's darker colour (a 0 bit where both are as dark). Like real files
// it leaves the file-size and image-size fields 0, and has its palette of
// two colours between its headers and its pixels.
inline std::string font_bitmap_of(const unsigned char *image, const bitmap_header &header = {}) {
  using font_bitmap_detail::put;
  const std::size_t offset = 14 + header.info_size + 8, row_bytes = 256;
  const bool ink_is_one = header.palette[1] < header.palette[0];
  const char paper = ink_is_one ? '\0' : '\xFF';
  // Ink where the image has a 1 bit.
  const auto dots_of = [&](unsigned char pattern) {
    return static_cast<char>(ink_is_one ? pattern : ~pattern);
  };
  std::string bytes(offset + 2048 * row_bytes, paper);
  const auto dots = [&](unsigned r) { return offset + (2047 - r) * row_bytes; };
  bytes.replace(0, offset, offset, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(bytes, 10, offset, 4);
  put(bytes, 14, header.info_size, 4);
  put(bytes, 18, static_cast<std::uint32_t>(header.width), 4);
  put(bytes, 22, static_cast<std::uint32_t>(header.height), 4);
  put(bytes, 26, header.planes, 2);
  put(bytes, 28, header.bits_per_pixel, 2);
  put(bytes, 30, header.compression, 4);
  put(bytes, 46, header.colours, 4);
  put(bytes, 14 + header.info_size, header.palette[0], 3);
  put(bytes, 14 + header.info_size + 4, header.palette[1], 3);
  for (unsigned code = 0; code < 256; ++code)
    for (unsigned r = 0; r < 16; ++r)
      bytes[dots(r) + code] = dots_of(image[font_rom_ank16_offset + code * 16 + r]);
  for (unsigned j1 = 0x21; j1 <= 0x7C; ++j1)
    for (unsigned j2 = 0x20; j2 <= 0x7F; ++j2) {
      const unsigned char *cell = image + font_rom_cell_offset(j1, j2);
      for (unsigned r = 0; r < 16; ++r) {
        bytes[dots(16 * j2 + r) + 2 * (j1 - 0x20)] = dots_of(cell[r]);
        bytes[dots(16 * j2 + r) + 2 * (j1 - 0x20) + 1] = dots_of(cell[16 + r]);
      }
    }
  return bytes;
}

#endif
