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

// The reason given when a line takes the picture past the limits: the picture
// would be at least this large, and larger still once the rest of the input
// is read.
failure too_large(const dot_picture &picture, std::size_t rows, const failure &refused) {
  if (rows * picture.scale > most_png_pixels)
    return refusal("the picture would be at least %s; a larger --width (now %zu, at most 4096), "
                   "a smaller --scale or less input makes it fit",
                   failure_reason(refused), picture.line_width);
  return refusal("the picture would be at least %s; a smaller --scale or less input makes it fit",
                 failure_reason(refused));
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

// How many bytes one line of the picture takes.
std::size_t line_bytes(const glyph_line &line) {
  std::size_t bytes = 2;
  for (const glyph_size &glyph : *line.glyphs)
    bytes += 1 + 2 * glyph.rows * (glyph.width / 8);
  return bytes;
}

// Room for the line in the last block, or a new block.
unsigned char *room_for(dot_picture &picture, std::size_t bytes) {
  if (picture.blocks.empty() || picture.block_used + bytes > block_size) {
    // A count of no glyphs ends a block that has room for one.
    if (!picture.blocks.empty() && picture.block_used + 2 <= block_size)
      std::memset(picture.blocks.back().get() + picture.block_used, 0, 2);
    picture.blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(block_size));
    picture.block_used = 0;
  }
  unsigned char *room = picture.blocks.back().get() + picture.block_used;
  picture.block_used += bytes;
  return room;
}

// The line's dot rows, each of the bytes of its glyphs that reach down to
// it, each byte from 8 digits: a digit's bit 0 is its upper dot, bit 1 its
// lower.
void put_rows(unsigned char *out, const glyph_line &line) {
  std::size_t shortest = most_glyph_rows;
  for (const glyph_size &glyph : *line.glyphs)
    shortest = std::min<std::size_t>(shortest, glyph.rows);
  for (std::size_t row = 0; row < line.rows; ++row) {
    const bool all_reach = row < shortest;
    std::size_t reaching = all_reach ? line.width / 8 : 0; // bytes per dot row
    if (!all_reach)
      for (const glyph_size &glyph : *line.glyphs)
        if (glyph.rows > row)
          reaching += glyph.width / 8;
    unsigned char *upper = out, *lower = out + reaching;
    const char *digits = line.digits + row * line.stride;
    for (const glyph_size &glyph : *line.glyphs) {
      if (all_reach || glyph.rows > row)
        for (std::size_t group = 0; group < glyph.width / 8u; ++group) {
          const std::uint64_t bytes = load_little_endian(digits + 8 * group);
          *upper++ = static_cast<unsigned char>(gather_bits(bytes));
          *lower++ = static_cast<unsigned char>(gather_bits(bytes >> 1));
        }
      digits += glyph.width;
    }
    out += 2 * reaching;
  }
}

// The picture read back a dot row at a time, top to bottom, each dot as
// scale x scale pixels.
struct picture_rows {
  const dot_picture *picture;
  std::size_t block = 0; // where the next line starts
  const unsigned char *next = nullptr;
  std::size_t line_end = 0; // the dot row below the current line
  std::size_t line_top = 0;
  std::size_t glyphs = 0;   // of the current line
  std::size_t shortest = 0; // the dot rows that every glyph of it reaches
  std::size_t bytes = 0;    // of its dot rows that every glyph reaches
  unsigned char *glyph_rows = nullptr,
                *glyph_bytes = nullptr; // each glyph's dot rows and bytes per row
  std::size_t dot_y = static_cast<std::size_t>(-1);
  unsigned char *dot_row = nullptr;    // (width + 7) / 8 bytes
  unsigned char *scaled_row = nullptr; // (width * scale + 7) / 8 bytes
  std::size_t width = 0, scale = 1;
};

void next_line(picture_rows &p) {
  const auto &blocks = p.picture->blocks;
  const unsigned char *block_start = blocks[p.block].get();
  if (!p.next)
    p.next = block_start;
  if (p.next + 2 > block_start + block_size || (p.next[0] | p.next[1]) == 0)
    p.next = blocks[++p.block].get();
  const unsigned char *at = p.next;
  p.glyphs = static_cast<std::size_t>(at[0] | at[1] << 8);
  at += 2;
  std::size_t rows = 0;
  p.shortest = static_cast<std::size_t>(-1);
  p.bytes = 0;
  for (std::size_t i = 0; i < p.glyphs; ++i, ++at) {
    p.glyph_rows[i] = static_cast<unsigned char>(*at >> 1);
    p.glyph_bytes[i] = static_cast<unsigned char>((*at & 1) + 1);
    rows = std::max<std::size_t>(rows, p.glyph_rows[i]);
    p.shortest = std::min<std::size_t>(p.shortest, p.glyph_rows[i]);
    p.bytes += p.glyph_bytes[i];
  }
  p.next = at;
  p.line_top = p.line_end;
  p.line_end += rows;
}

// Dot row y, called for each in turn, so that the rows of a line are taken
// as they were put; a row as wide as the picture that every glyph reaches is
// given where it is kept.
const unsigned char *read_dot_row(picture_rows &p, std::size_t y) {
  while (y >= p.line_end)
    next_line(p);
  const std::size_t row = y - p.line_top;
  const std::size_t row_bytes = (p.width + 7) / 8;
  if (row < p.shortest && p.bytes == row_bytes) {
    const unsigned char *kept = p.next;
    p.next += p.bytes;
    return kept;
  }
  unsigned char *out = p.dot_row;
  if (row < p.shortest) {
    std::memcpy(out, p.next, p.bytes);
    p.next += p.bytes;
    out += p.bytes;
  } else {
    for (std::size_t i = 0; i < p.glyphs; ++i) {
      const bool reaches = row < p.glyph_rows[i];
      out[0] = reaches ? *p.next++ : 0;
      if (p.glyph_bytes[i] == 2)
        out[1] = reaches ? *p.next++ : 0;
      out += p.glyph_bytes[i];
    }
  }
  std::memset(out, 0, static_cast<std::size_t>(p.dot_row + row_bytes - out));
  return p.dot_row;
}

const unsigned char *scaled_dot_row(void *context, std::size_t y) {
  picture_rows &p = *static_cast<picture_rows *>(context);
  if (!p.picture)
    return p.scaled_row; // the black dot of a picture of no glyphs
  if (p.scale == 1)
    return read_dot_row(p, y);
  const std::size_t dot_y = y / p.scale;
  if (dot_y != p.dot_y) {
    scale_row(p.scaled_row, read_dot_row(p, dot_y), p.width, p.scale);
    p.dot_y = dot_y;
  }
  return p.scaled_row;
}

} // namespace

failure add_line(dot_picture &picture, const glyph_line &line) {
  const std::size_t rows = picture.rows + 2 * line.rows;
  const std::size_t width = std::max(picture.width, line.width);
  if (const failure refused = check_png_size(width * picture.scale, rows * picture.scale))
    return too_large(picture, rows, refused);
  unsigned char *out = room_for(picture, line_bytes(line));
  const std::size_t glyphs = line.glyphs->size();
  out[0] = static_cast<unsigned char>(glyphs);
  out[1] = static_cast<unsigned char>(glyphs >> 8);
  out += 2;
  for (const glyph_size &glyph : *line.glyphs)
    *out++ = static_cast<unsigned char>(2 * glyph.rows << 1 | (glyph.width / 8 - 1));
  put_rows(out, line);
  ++picture.lines;
  picture.rows = rows;
  picture.width = width;
  return {};
}

failure write_png(const dot_picture &picture, int fd) {
  // With no glyphs, one black dot: an image has at least one pixel.
  const bool empty = picture.rows == 0;
  const std::size_t width = empty ? 1 : picture.width;
  const std::size_t most_glyphs = width / 8 + 1;
  std::vector<unsigned char> glyph_rows(most_glyphs), glyph_bytes(most_glyphs);
  std::vector<unsigned char> dot_row((width + 7) / 8);
  std::vector<unsigned char> scaled_row((width * picture.scale + 7) / 8);
  picture_rows rows_of{empty ? nullptr : &picture};
  rows_of.glyph_rows = glyph_rows.data();
  rows_of.glyph_bytes = glyph_bytes.data();
  rows_of.dot_row = dot_row.data();
  rows_of.scaled_row = scaled_row.data();
  rows_of.width = width;
  rows_of.scale = picture.scale;
  png_rows rows;
  rows.width = width * picture.scale;
  rows.height = (empty ? 1 : picture.rows) * picture.scale;
  rows.row = scaled_dot_row;
  rows.context = &rows_of;
  return encode_png(rows, fd);
}
