#include "cgview/dot_picture.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t block_size = 1 << 20;

std::uint64_t load_little_endian(const char *p) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return std::endian::native == std::endian::little ? bytes : __builtin_bswap64(bytes);
}

// Bit 0 of each of the 8 bytes, the first byte's in bit 7 of the result.
unsigned gather_bits(std::uint64_t bytes) {
  return static_cast<unsigned>(((bytes & 0x0101010101010101) * 0x8040201008040201) >> 56);
}

// Why a line that takes the picture past the limits stops it: the picture
// would be at least this large, and larger still with the input not yet read.
std::string too_large(const dot_picture &picture, std::size_t rows, const char *refusal) {
  return std::string("the picture would be at least ") + refusal + "; " +
         (rows * picture.scale > most_png_pixels
              ? "a larger --width (now " + std::to_string(picture.line_width) +
                    ", at most 4096), a smaller --scale or less input"
              : std::string("a smaller --scale or less input")) +
         " makes it fit";
}

// Each dot of a row as `scale` pixels.
void scale_row(unsigned char *out, const unsigned char *in, std::size_t width, std::size_t scale) {
  std::uint64_t pending = 0; // bits not yet stored, in the low `count` bits
  unsigned count = 0;
  for (std::size_t x = 0; x < width; ++x) {
    const bool dot = (in[x >> 3] >> (7 - (x & 7))) & 1;
    for (std::size_t left = scale; left > 0;) {
      const unsigned take = static_cast<unsigned>(std::min<std::size_t>(left, 56 - count));
      pending = (pending << take) | (dot ? (std::uint64_t{1} << take) - 1 : 0);
      count += take;
      left -= take;
      for (; count >= 8; count -= 8)
        *out++ = static_cast<unsigned char>(pending >> (count - 8));
    }
  }
  if (count > 0)
    *out = static_cast<unsigned char>(pending << (8 - count));
}

// cgview's picture, each dot as scale x scale pixels.
struct scaled_dots {
  const std::unique_ptr<unsigned char[]> *blocks;
  std::size_t rows_a_block, stride, width, scale;
  unsigned char *scaled_row; // (width * scale + 7) / 8 bytes
};

const unsigned char *scaled_dot_row(void *context, std::size_t y) {
  const scaled_dots &dots = *static_cast<const scaled_dots *>(context);
  const std::size_t dot_y = y / dots.scale;
  const unsigned char *row =
      dots.blocks[dot_y / dots.rows_a_block].get() + dot_y % dots.rows_a_block * dots.stride;
  if (dots.scale == 1)
    return row;
  if (y % dots.scale == 0)
    scale_row(dots.scaled_row, row, dots.width, dots.scale);
  return dots.scaled_row;
}

unsigned char *dot_row(dot_picture &picture, std::size_t y) {
  return picture.blocks[y / picture.rows_a_block].get() + y % picture.rows_a_block * picture.stride;
}

} // namespace

std::string add_line(dot_picture &picture, const glyph_line &line) {
  if (picture.stride == 0) {
    picture.stride = line.stride / 8;
    picture.rows_a_block = std::max<std::size_t>(block_size / picture.stride, 1);
  }
  const std::size_t rows = picture.rows + 2 * line.rows;
  const std::size_t width = std::max(picture.width, line.width);
  if (const failure refused = check_png_size(width * picture.scale, rows * picture.scale))
    return too_large(picture, rows, failure_reason(refused));
  while (picture.blocks.size() * picture.rows_a_block < rows)
    picture.blocks.push_back(
        std::make_unique<unsigned char[]>(picture.rows_a_block * picture.stride));
  const std::size_t groups = (line.width + 7) / 8;
  for (std::size_t row = 0; row < line.rows; ++row) {
    const char *digits = line.digits + row * line.stride;
    unsigned char *upper = dot_row(picture, picture.rows + 2 * row);
    unsigned char *lower = dot_row(picture, picture.rows + 2 * row + 1);
    for (std::size_t group = 0; group < groups; ++group) {
      // A digit's bit 0 is its upper dot, bit 1 its lower.
      const std::uint64_t bytes = load_little_endian(digits + 8 * group);
      upper[group] = static_cast<unsigned char>(gather_bits(bytes));
      lower[group] = static_cast<unsigned char>(gather_bits(bytes >> 1));
    }
  }
  picture.rows = rows;
  picture.width = width;
  return {};
}

failure write_png(const dot_picture &picture, int fd) {
  // With no glyphs, one black dot: an image has at least one pixel.
  std::unique_ptr<unsigned char[]> no_dots[1] = {std::make_unique<unsigned char[]>(1)};
  const bool empty = picture.rows == 0;
  const std::size_t width = empty ? 1 : picture.width;
  std::vector<unsigned char> scaled_row((width * picture.scale + 7) / 8);
  scaled_dots dots{empty ? no_dots : picture.blocks.data(),
                   empty ? 1 : picture.rows_a_block,
                   empty ? 1 : picture.stride,
                   width,
                   picture.scale,
                   scaled_row.data()};
  png_rows rows;
  rows.width = width * picture.scale;
  rows.height = (empty ? 1 : picture.rows) * picture.scale;
  rows.row = scaled_dot_row;
  rows.context = &dots;
  return encode_png(rows, fd);
}
