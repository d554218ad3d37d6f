/*
 * Draws into a picture that holds one palette index per pixel, and enlarges it only while it is
 * encoded. The drawing functions all end in put_pixel, which checks no bounds, so callers must
 * keep every box, character and pattern inside the picture. write_picture gives encode_png the
 * callback scaled_row, which makes each output row in one shared buffer.
 */
#include "cgfont/picture.h"

#include <cstdio>

#include "cgfont/cgfont.h"
#include "cgfont/output.h"
#include "font/character_generator.h"
#include "font/font_rom.h"
#include "png/png_image.h"

namespace {

// Indexed by the values of enum colour, so the entries must keep that enum's order.
constexpr unsigned char palette[colours][3] = {
    {0xFF, 0xFF, 0xFF}, // paper
    {0x00, 0x00, 0x00}, // ink
    {0x9A, 0x9A, 0x9A}, // grid
    {0xDC, 0xDC, 0xDC}, // empty_cell
    {0xD0, 0x10, 0x10}, // only_a
    {0x10, 0x50, 0xE0}, // only_b
    {0xFF, 0xE8, 0x80}, // marked
};

struct scaled_picture {
  const picture *p;
  std::size_t scale;
  unsigned char *row; // p->width * scale bytes
};

const unsigned char *scaled_row(void *context, std::size_t y) {
  const scaled_picture &s = *static_cast<const scaled_picture *>(context);
  const unsigned char *in = s.p->pixels.data() + y / s.scale * s.p->width;
  // The buffer is refilled only at the first of each `scale` rows, so rows must be asked for in
  // order from the top. At scale 3, y = 3 copies picture row 1, and y = 4 and 5 return the same
  // bytes.
  if (y % s.scale == 0)
    for (std::size_t x = 0; x < s.p->width * s.scale; ++x)
      s.row[x] = in[x / s.scale];
  return s.row;
}

} // namespace

picture blank_picture(std::size_t width, std::size_t height) {
  return {width, height, std::vector<unsigned char>(width * height, paper)};
}

void fill_box(picture &p, std::size_t x, std::size_t y, std::size_t w, std::size_t h, colour c) {
  for (std::size_t dy = 0; dy < h; ++dy)
    for (std::size_t dx = 0; dx < w; ++dx)
      put_pixel(p, x + dx, y + dy, c);
}

void draw_text(picture &p, std::size_t x, std::size_t y, const std::string &text, colour c) {
  for (const char ch : text) {
    // A character takes 16 bytes, one per dot row with the leftmost dot in bit 7, so 'A' (65)
    // starts 1040 bytes into the set. The cast keeps a char above 7Fh from giving a negative
    // offset.
    const unsigned char *rows =
        cgdots_font_image + font_rom_ank16_offset + 16 * static_cast<unsigned char>(ch);
    for (std::size_t r = 0; r < 16; ++r)
      for (std::size_t d = 0; d < 8; ++d)
        if (rows[r] >> (7 - d) & 1)
          put_pixel(p, x + d, y + r, c);
    x += 8;
  }
}

void draw_cell_dots(picture &p, std::size_t x, std::size_t y, const cell_dots &dots, colour c) {
  for (int r = 0; r < dots.height; ++r)
    for (int d = 0; d < dots.width; ++d)
      if (has_dot(dots, d, r))
        put_pixel(p, x + static_cast<std::size_t>(d), y + static_cast<std::size_t>(r), c);
}

void draw_overlaid_dots(picture &p, std::size_t x, std::size_t y, const cell_dots &a,
                        const cell_dots &b) {
  cell_dots both = a, a_alone = a, b_alone = b;
  for (int r = 0; r < 16; ++r) {
    // Each dot lands in at most one of the three patterns: rows ending in 0110 and 0011 give 0010
    // for both, 0100 for a alone and 0001 for b alone.
    both.rows[r] = a.rows[r] & b.rows[r];
    a_alone.rows[r] = a.rows[r] & ~b.rows[r];
    b_alone.rows[r] = b.rows[r] & ~a.rows[r];
  }
  both.width = a_alone.width = b_alone.width = 16;
  both.height = a_alone.height = b_alone.height = 16;
  draw_cell_dots(p, x, y, both, ink);
  draw_cell_dots(p, x, y, a_alone, only_a);
  draw_cell_dots(p, x, y, b_alone, only_b);
}

bool write_picture(const picture &p, std::size_t scale, const char *name) {
  // Checked before the output is opened, so a picture that is too large is reported without
  // touching the file.
  if (const failure refused = check_png_size(p.width * scale, p.height * scale)) {
    report(std::string(name) + ": the picture would be " + failure_reason(refused) +
           "; a smaller --scale makes it fit");
    return false;
  }
  std::vector<unsigned char> row(p.width * scale);
  scaled_picture scaled{&p, scale, row.data()};
  png_rows rows;
  rows.width = p.width * scale;
  rows.height = p.height * scale;
  rows.colours = colours;
  rows.palette = palette;
  rows.row = scaled_row;
  rows.context = &scaled;
  return write_through(name, [&](int fd) { return encode_png(rows, fd); });
}
