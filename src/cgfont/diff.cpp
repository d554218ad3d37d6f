// cgfont diff: the cells in which two font images differ.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cgfont/cgfont.h"
#include "cgfont/output.h"
#include "cgfont/picture.h"
#include "font/cell_table.h"

namespace {

struct difference {
  std::uint16_t code;
  pattern a, b;
  int only_a = 0, only_b = 0; // dots
};

bool differs(difference &d) {
  const int height = std::max(d.a.height, d.b.height);
  for (int y = 0; y < height; ++y) {
    d.only_a += std::popcount(static_cast<unsigned>(d.a.rows[y] & ~d.b.rows[y] & 0xFFFF));
    d.only_b += std::popcount(static_cast<unsigned>(d.b.rows[y] & ~d.a.rows[y] & 0xFFFF));
  }
  return d.only_a || d.only_b;
}

std::string code_text(std::uint16_t code) {
  char text[32];
  if (is_one_byte_code(code))
    std::snprintf(text, sizeof text, "%04Xh %02Xh", code, shift_jis_of(code));
  else
    std::snprintf(text, sizeof text, "%04Xh %04Xh", code, shift_jis_of(code));
  return text;
}

void print_difference(const difference &d) {
  const char32_t c = held_character(d.code);
  std::printf("%s %s %d %d\n", code_text(d.code).c_str(), c > 0x20 ? utf8(c).c_str() : "-",
              d.only_a, d.only_b);
}

// Each difference a line: its codes, then the cell in A, in B, and both over
// each other.
constexpr std::size_t label_width = 11 * 8 + 8, panel = 20, line_height = 20;

void draw_difference(picture &p, const difference &d, std::size_t y) {
  draw_text(p, 0, y + 2, code_text(d.code));
  const std::size_t x = label_width;
  draw_pattern(p, x + 2, y + 2, d.a, ink);
  draw_pattern(p, x + panel + 2, y + 2, d.b, ink);
  pattern both = d.a, a_alone = d.a, b_alone = d.b;
  for (int r = 0; r < 16; ++r) {
    both.rows[r] = d.a.rows[r] & d.b.rows[r];
    a_alone.rows[r] = d.a.rows[r] & ~d.b.rows[r];
    b_alone.rows[r] = d.b.rows[r] & ~d.a.rows[r];
  }
  both.width = a_alone.width = b_alone.width = 16;
  both.height = a_alone.height = b_alone.height = 16;
  draw_pattern(p, x + 2 * panel + 2, y + 2, both, ink);
  draw_pattern(p, x + 2 * panel + 2, y + 2, a_alone, only_a);
  draw_pattern(p, x + 2 * panel + 2, y + 2, b_alone, only_b);
  for (std::size_t i = 0; i < 3; ++i) {
    fill_box(p, x + i * panel, y, panel - 1, 1, grid);
    fill_box(p, x + i * panel, y + line_height - 1, panel - 1, 1, grid);
  }
}

picture draw_differences(const std::vector<difference> &found) {
  picture p =
      blank_picture(label_width + 3 * panel, std::max<std::size_t>(found.size(), 1) * line_height);
  for (std::size_t i = 0; i < found.size(); ++i)
    draw_difference(p, found[i], i * line_height);
  return p;
}

} // namespace

int run_diff(const diff_options &o) {
  font_image a, b;
  if (!load_font_image(o.image_a, a) || !load_font_image(o.image_b, b))
    return status_trouble;
  std::vector<difference> found;
  for (const cell_set set : all_sets()) {
    if (set == ank8_set && !(a.has_ank8 && b.has_ank8)) {
      std::fprintf(stderr, "%s: %s: holds no 8x8 set: the 8x8 patterns are not compared\n",
                   program_name, (a.has_ank8 ? b : a).name.c_str());
      continue;
    }
    for (const std::uint16_t code : codes_of(set)) {
      difference d{code, pattern_of(a, code), pattern_of(b, code)};
      if (differs(d)) {
        print_difference(d);
        found.push_back(d);
      }
    }
  }
  std::printf("%zu cell%s differ%s\n", found.size(), found.size() == 1 ? "" : "s",
              found.size() == 1 ? "s" : "");
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: standard output: %s\n", program_name, std::strerror(errno));
    return status_trouble;
  }
  if (o.png && !write_picture(draw_differences(found), o.scale, o.png))
    return status_trouble;
  return found.empty() ? status_same : status_differ;
}
