// cgfont chart: the code chart of a font image.
#include "cgfont/chart.h"

#include "font/character_set.h"
#include "font/hex.h"

namespace {

constexpr std::size_t margin = 5 * 8; // a code of four digits and a blank
constexpr std::size_t title_height = 20, header_height = 18, gap = 8;
constexpr std::size_t chart_width = margin + 16 * chart_pitch + 1;

// One-byte sets show codes 00h-FFh, rows their columns 20h-7Fh.
unsigned first_low(cell_set set) { return is_one_byte_code(set) ? 0x00 : 0x20; }
std::size_t lines_of(cell_set set) { return is_one_byte_code(set) ? 16 : 6; }

std::size_t table_height(cell_set set) {
  return title_height + header_height + lines_of(set) * chart_pitch + 1 + gap;
}

std::string title_of(cell_set set) {
  if (set == ank8_set)
    return "8x8 one-byte set, codes 00xxh";
  if (set == ank16_set)
    return "8x16 one-byte set, codes 80xxh";
  const unsigned row = set >> 8;
  return "JIS row " + hex(row, 2) + "h (ku " + std::to_string(row - 0x20) + ")  Shift_JIS " +
         hex(jis_to_sjis_pair(set | JIS_FIRST_BYTE), 4) + "h-" +
         hex(jis_to_sjis_pair(set | JIS_LAST_BYTE), 4) + "h";
}

// The top left pixel of the cell at a set's low byte, the table at top.
chart_point cell_place(cell_set set, std::size_t top, unsigned low) {
  const unsigned index = low - first_low(set);
  return {margin + index % 16 * chart_pitch + 1,
          top + title_height + header_height + index / 16 * chart_pitch + 1};
}

void draw_grid(picture &p, cell_set set, std::size_t top) {
  const std::size_t grid_top = top + title_height + header_height;
  const std::size_t height = lines_of(set) * chart_pitch + 1;
  for (std::size_t column = 0; column <= 16; ++column)
    fill_box(p, margin + column * chart_pitch, grid_top, 1, height, grid);
  for (std::size_t line = 0; line <= lines_of(set); ++line)
    fill_box(p, margin, grid_top + line * chart_pitch, 16 * chart_pitch + 1, 1, grid);
}

void draw_margins(picture &p, cell_set set, std::size_t top) {
  draw_text(p, 0, top + 2, title_of(set));
  for (unsigned column = 0; column < 16; ++column)
    draw_text(p, margin + column * chart_pitch + (chart_pitch - 8) / 2 + 1, top + title_height,
              hex(column, 1));
  for (std::size_t line = 0; line < lines_of(set); ++line)
    draw_text(p, 0, cell_place(set, top, first_low(set) + 16 * line).y + 1,
              hex(set | (first_low(set) + 16 * line), 4));
}

void draw_cell(picture &p, const font_image &image, std::uint16_t code, chart_point at) {
  const pattern dots = pattern_of(image, code);
  // A cell left empty where the machine holds nothing, told from a blank glyph.
  if (is_blank(dots) && !held_character(code))
    fill_box(p, at.x, at.y, chart_pitch - 1, chart_pitch - 1, empty_cell);
  draw_pattern(p, at.x + chart_pattern_inset - 1, at.y + chart_pattern_inset - 1, dots, ink);
}

void draw_table(picture &p, const font_image &image, cell_set set, std::size_t top) {
  draw_margins(p, set, top);
  draw_grid(p, set, top);
  // A row's columns 20h and 7Fh are not codes.
  if (!is_one_byte_code(set))
    for (const unsigned low : {0x20u, 0x7Fu}) {
      const chart_point at = cell_place(set, top, low);
      fill_box(p, at.x, at.y, chart_pitch - 1, chart_pitch - 1, grid);
    }
  for (const std::uint16_t code : codes_of(set))
    draw_cell(p, image, code, cell_place(set, top, code & 0xFF));
}

} // namespace

chart_point pattern_place(const std::vector<cell_set> &sets, std::uint16_t code) {
  std::size_t top = 0;
  const cell_set set = is_jis_code(code) ? (code & 0xFF00) : (code & 0x8000);
  for (const cell_set s : sets) {
    if (s == set) {
      const chart_point cell = cell_place(set, top, code & 0xFF);
      return {cell.x + chart_pattern_inset - 1, cell.y + chart_pattern_inset - 1};
    }
    top += table_height(s);
  }
  return {0, 0};
}

picture draw_chart(const font_image &image, const std::vector<cell_set> &sets) {
  std::size_t height = 0;
  for (const cell_set set : sets)
    height += table_height(set);
  picture p = blank_picture(chart_width, height - gap);
  std::size_t top = 0;
  for (const cell_set set : sets) {
    draw_table(p, image, set, top);
    top += table_height(set);
  }
  return p;
}

int run_chart(const chart_options &o) {
  font_image image = builtin_font_image();
  if (o.image && !load_font_image(o.image, image))
    return status_trouble;
  bool shows_ank8 = false;
  for (const cell_set set : o.sets)
    shows_ank8 |= set == ank8_set;
  if (shows_ank8 && !image.has_ank8)
    say_ank8_is_builtin(image, "the chart");
  return write_picture(draw_chart(image, o.sets), o.scale, o.png) ? status_same : status_trouble;
}
