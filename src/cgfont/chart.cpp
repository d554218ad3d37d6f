// cgfont chart: the code chart of a font image.
#include "cgfont/chart.h"

#include <algorithm>

#include "font/character_set.h"
#include "font/hex.h"

namespace {

constexpr std::size_t margin = 5 * 8; // a code of four digits and a blank
constexpr std::size_t title_height = 20, header_height = 18, gap = 8;
constexpr std::size_t table_width = margin + 16 * chart_pitch + 1;
// Wide enough that a line's code does not seem to belong to the table on
// its left.
constexpr std::size_t column_gap = 3 * 8;

// One-byte sets show codes 00h-FFh, rows their columns 20h-7Fh.
unsigned first_low(cell_set set) { return is_one_byte_code(set) ? 0x00 : 0x20; }
std::size_t lines_of(cell_set set) { return is_one_byte_code(set) ? 16 : 6; }

std::size_t table_height(cell_set set) {
  return title_height + header_height + lines_of(set) * chart_pitch + 1;
}

// --- the sheet ---------------------------------------------------------

struct sheet {
  std::vector<chart_point> tops; // the top left corner of each set's table
  std::size_t width = 0, height = 0;
};

// Lays the tables out top to bottom in columns at most `most` pixels high,
// starting a new column where the next table would not fit (a table higher
// than that has a column to itself).
sheet in_columns(const std::vector<cell_set> &sets, std::size_t most) {
  sheet s;
  std::size_t x = 0, y = 0;
  for (const cell_set set : sets) {
    if (y > 0 && y + table_height(set) > most) {
      x += table_width + column_gap;
      y = 0;
    }
    s.tops.push_back({x, y});
    s.height = std::max(s.height, y + table_height(set));
    y += table_height(set) + gap;
  }
  s.width = x + table_width;
  return s;
}

std::size_t columns_of(const sheet &s) {
  return (s.width + column_gap) / (table_width + column_gap);
}

// How far a sheet's shape is from 4:3, as a ratio (1 is exactly).
double off_shape(const sheet &s) {
  const double shape = 3.0 * static_cast<double>(s.width) / (4.0 * static_cast<double>(s.height));
  return shape > 1 ? shape : 1 / shape;
}

// For each number of columns, the lowest sheet that fits the sets into that
// many; of those, the one whose shape is nearest 4:3 (the fewer columns on a
// tie). Each column more makes a sheet wider and lower, so the search stops
// at the first sheet wider than 4:3.
sheet lay_out(const std::vector<cell_set> &sets) {
  std::size_t tallest = 0, total = 0;
  for (const cell_set set : sets) {
    tallest = std::max(tallest, table_height(set));
    total += table_height(set) + gap;
  }
  sheet best = in_columns(sets, total);
  for (std::size_t columns = 2; columns <= sets.size(); ++columns) {
    std::size_t low = tallest, high = total;
    while (low < high) {
      const std::size_t most = (low + high) / 2;
      if (columns_of(in_columns(sets, most)) <= columns)
        high = most;
      else
        low = most + 1;
    }
    const sheet s = in_columns(sets, low);
    if (off_shape(s) < off_shape(best))
      best = s;
    if (3 * s.width >= 4 * s.height)
      break;
  }
  return best;
}

chart_point top_of(const std::vector<cell_set> &sets, cell_set set) {
  const sheet s = lay_out(sets);
  for (std::size_t i = 0; i < sets.size(); ++i)
    if (sets[i] == set)
      return s.tops[i];
  return {0, 0};
}

// --- a table -----------------------------------------------------------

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
chart_point cell_place(cell_set set, chart_point top, unsigned low) {
  const unsigned index = low - first_low(set);
  return {top.x + margin + index % 16 * chart_pitch + 1,
          top.y + title_height + header_height + index / 16 * chart_pitch + 1};
}

table_labels labels_at(cell_set set, chart_point top) {
  table_labels labels{{top.x, top.y + 2}, {}, {}};
  for (unsigned column = 0; column < 16; ++column)
    labels.column_digits[column] = {
        top.x + margin + column * chart_pitch + (chart_pitch - 8) / 2 + 1, top.y + title_height};
  for (std::size_t line = 0; line < lines_of(set); ++line)
    labels.line_codes.push_back(
        {top.x, cell_place(set, top, first_low(set) + 16 * static_cast<unsigned>(line)).y + 1});
  return labels;
}

void draw_grid(picture &p, cell_set set, chart_point top) {
  const std::size_t left = top.x + margin, grid_top = top.y + title_height + header_height;
  const std::size_t height = lines_of(set) * chart_pitch + 1;
  for (std::size_t column = 0; column <= 16; ++column)
    fill_box(p, left + column * chart_pitch, grid_top, 1, height, grid);
  for (std::size_t line = 0; line <= lines_of(set); ++line)
    fill_box(p, left, grid_top + line * chart_pitch, 16 * chart_pitch + 1, 1, grid);
}

void draw_labels(picture &p, cell_set set, chart_point top) {
  const table_labels labels = labels_at(set, top);
  draw_text(p, labels.title.x, labels.title.y, title_of(set));
  for (unsigned column = 0; column < 16; ++column)
    draw_text(p, labels.column_digits[column].x, labels.column_digits[column].y, hex(column, 1));
  for (std::size_t line = 0; line < labels.line_codes.size(); ++line)
    draw_text(p, labels.line_codes[line].x, labels.line_codes[line].y,
              hex(set | (first_low(set) + 16 * static_cast<unsigned>(line)), 4));
}

void draw_cell(picture &p, const font_image &image, std::uint16_t code, chart_point at,
               const chart_marks &marks) {
  const cell_dots dots = cell_dots_of(image, code);
  if (marks.other && marks.marked[code]) {
    fill_box(p, at.x, at.y, chart_pitch - 1, chart_pitch - 1, marked);
    draw_overlaid_dots(p, at.x + chart_pattern_inset - 1, at.y + chart_pattern_inset - 1, dots,
                       cell_dots_of(*marks.other, code));
    return;
  }
  // A cell left empty where the machine holds nothing, told from a blank glyph
  // (a space, a user-defined character that no program has defined).
  if (is_blank(dots) && !held_character(code) && !is_user_defined(code))
    fill_box(p, at.x, at.y, chart_pitch - 1, chart_pitch - 1, empty_cell);
  draw_cell_dots(p, at.x + chart_pattern_inset - 1, at.y + chart_pattern_inset - 1, dots, ink);
}

void draw_table(picture &p, const font_image &image, cell_set set, chart_point top,
                const chart_marks &marks) {
  draw_labels(p, set, top);
  draw_grid(p, set, top);
  // A row's columns 20h and 7Fh are not codes.
  if (!is_one_byte_code(set))
    for (const unsigned low : {0x20u, 0x7Fu}) {
      const chart_point at = cell_place(set, top, low);
      fill_box(p, at.x, at.y, chart_pitch - 1, chart_pitch - 1, grid);
    }
  for (const std::uint16_t code : codes_of(set))
    draw_cell(p, image, code, cell_place(set, top, code & 0xFF), marks);
}

} // namespace

chart_point pattern_place(const std::vector<cell_set> &sets, std::uint16_t code) {
  const cell_set set = is_jis_code(code) ? (code & 0xFF00) : (code & 0x8000);
  const chart_point cell = cell_place(set, top_of(sets, set), code & 0xFF);
  return {cell.x + chart_pattern_inset - 1, cell.y + chart_pattern_inset - 1};
}

table_labels labels_of(const std::vector<cell_set> &sets, cell_set set) {
  return labels_at(set, top_of(sets, set));
}

picture draw_chart(const font_image &image, const std::vector<cell_set> &sets,
                   const chart_marks &marks) {
  const sheet s = lay_out(sets);
  picture p = blank_picture(s.width, s.height);
  for (std::size_t i = 0; i < sets.size(); ++i)
    draw_table(p, image, sets[i], s.tops[i], marks);
  return p;
}

point chart_size(const std::vector<cell_set> &sets) {
  const sheet s = lay_out(sets);
  return {s.width, s.height};
}

int run_chart(const chart_options &o) {
  font_image image;
  if (!load_font(o.font, blank_font_image(), image))
    return status_trouble;
  bool shows_ank8 = false;
  for (const cell_set set : o.sets)
    shows_ank8 |= set == ank8_set;
  if (shows_ank8 && !image.has_ank8)
    say_ank8_is_builtin(image, "the chart");
  return write_picture(draw_chart(image, o.sets), o.scale, o.png) ? status_same : status_trouble;
}
