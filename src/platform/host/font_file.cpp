#include "font_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "character_generator.h"
#include "diagnostics.h"
#include "files.h"
#include "font_rom.h"

namespace {

// The bitmap: a BITMAPFILEHEADER of 14 bytes, a BITMAPINFOHEADER of 40, then
// (after a palette, which is not read) 2048 rows of 2048 dots, bottom row
// first, the leftmost dot in the high bit, ink a 0 bit whatever the palette
// says.
constexpr std::size_t bitmap_headers_size = 14 + 40;
constexpr std::size_t bitmap_side = 2048;
constexpr std::size_t bitmap_row_bytes = bitmap_side / 8;
constexpr std::size_t bitmap_pixels_size = bitmap_side * bitmap_row_bytes;

std::uint32_t little_endian(std::span<const unsigned char> bytes, std::size_t at,
                            std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;)
    value = value << 8 | bytes[at + i];
  return value;
}

bool is_font_bitmap_header(std::span<const unsigned char> head) {
  if (head.size() < bitmap_headers_size || head[0] != 'B' || head[1] != 'M')
    return false;
  return little_endian(head, 10, 4) >= bitmap_headers_size && // pixel data offset
         little_endian(head, 14, 4) == 40 &&                  // info header size
         little_endian(head, 18, 4) == bitmap_side &&         // width
         little_endian(head, 22, 4) == bitmap_side &&         // height, bottom-up
         little_endian(head, 26, 2) == 1 &&                   // planes
         little_endian(head, 28, 2) == 1 &&                   // bits a pixel
         little_endian(head, 30, 4) == 0;                     // no compression
}

// Dot row r of the bitmap, counted from the top.
const unsigned char *bitmap_row(const unsigned char *pixels, std::size_t r) {
  return pixels + (bitmap_side - 1 - r) * bitmap_row_bytes;
}

// One-byte code N is 8 dots wide at byte N of the top 16 dot rows; JIS cell
// (row, column) is 16 dots wide at byte 2 * (row - 20h) of dot rows
// 16 * column to 16 * column + 15.
void convert_bitmap(const unsigned char *pixels, unsigned char *image) {
  std::memcpy(image + font_rom_ank8_offset, cgdots_font_image + font_rom_ank8_offset,
              font_rom_ank16_offset - font_rom_ank8_offset);
  for (std::size_t code = 0; code < 256; ++code)
    for (std::size_t r = 0; r < 16; ++r)
      image[font_rom_ank16_offset + code * 16 + r] = ~bitmap_row(pixels, r)[code] & 0xFF;
  const unsigned columns = font_rom_row_stride / font_rom_cell_size;
  for (unsigned row = font_rom_first_row; row <= font_rom_last_row; ++row)
    for (unsigned column = FONT_ROM_FIRST_COLUMN; column < FONT_ROM_FIRST_COLUMN + columns;
         ++column) {
      unsigned char *cell = image + font_rom_cell_offset(row, column);
      const std::size_t x = 2 * (row - 0x20);
      for (std::size_t r = 0; r < 16; ++r) {
        const unsigned char *dots = bitmap_row(pixels, 16 * column + r);
        cell[r] = ~dots[x] & 0xFF;
        cell[16 + r] = ~dots[x + 1] & 0xFF;
      }
    }
}

// How many bytes of the file that starts with head make up its font image:
// font_rom_size, or the end of a bitmap's pixel data; 0 if it is in neither
// format. head holds the file's first bytes, one more than a dump or all of
// a shorter file; a file of a dump's size is too short for a bitmap.
std::size_t font_file_size(std::span<const unsigned char> head) {
  if (head.size() == font_rom_size)
    return font_rom_size;
  if (is_font_bitmap_header(head))
    return little_endian(head, 10, 4) + bitmap_pixels_size;
  return 0;
}

// The bytes read of a font file. Plain C storage: the program then needs no
// C++ runtime library, whose loading would double its start-up time.
struct file_bytes {
  unsigned char *data = nullptr;
  std::size_t size = 0;
};

// Appends up to size bytes more of the input to bytes, a step of at most
// 1 MiB at a time; 0 or a negative error number.
int read_more(int handle, file_bytes &bytes, std::size_t size) {
  const std::size_t want = bytes.size + size;
  while (bytes.size < want) {
    const std::size_t step = std::min(want - bytes.size, std::size_t{1} << 20);
    auto *grown = static_cast<unsigned char *>(std::realloc(bytes.data, bytes.size + step));
    if (!grown)
      return -ENOMEM;
    bytes.data = grown;
    const long count = read_input(handle, bytes.data + bytes.size, step);
    if (count < 0)
      return static_cast<int>(count);
    if (count == 0)
      break;
    bytes.size += static_cast<std::size_t>(count);
  }
  return 0;
}

// The bytes of the file that make up its image, or a negative error number.
int read_font_file(const char *name, file_bytes &bytes) {
  const int handle = open_input(name);
  if (handle < 0)
    return handle;
  // A dump is exactly font_rom_size bytes: one more tells that it is not.
  int error = read_more(handle, bytes, font_rom_size + 1);
  const std::size_t size = error == 0 ? font_file_size({bytes.data, bytes.size}) : 0;
  if (size > bytes.size)
    error = read_more(handle, bytes, size - bytes.size);
  close_input(handle);
  return error;
}

alignas(64) unsigned char loaded_image[font_rom_size];

} // namespace

bool make_font_image(std::span<const unsigned char> file, unsigned char *image) {
  const std::size_t size = font_file_size(file.first(std::min(file.size(), font_rom_size + 1)));
  if (size == 0 || file.size() < size)
    return false;
  if (size == font_rom_size)
    std::memcpy(image, file.data(), font_rom_size);
  else
    convert_bitmap(file.data() + size - bitmap_pixels_size, image);
  return true;
}

bool load_font_file(const char *name) {
  file_bytes bytes;
  const int error = read_font_file(name, bytes);
  const bool made = error == 0 && make_font_image({bytes.data, bytes.size}, loaded_image);
  std::free(bytes.data);
  if (error < 0) {
    report_error(name, error);
    return false;
  }
  if (!made) {
    std::fprintf(stderr,
                 "cgdots: %s: not a font image (a %zu-byte font-ROM dump or a 2048x2048 "
                 "one-bit BMP)\n",
                 name, font_rom_size);
    return false;
  }
  serve_font_image(loaded_image);
  return true;
}
