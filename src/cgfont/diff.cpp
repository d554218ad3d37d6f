// cgfont diff: the cells in which two font images differ.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cgfont/cgfont.h"
#include "cgfont/chart.h"
#include "cgfont/diff.h"
#include "cgfont/output.h"
#include "cgfont/picture.h"
#include "font/cell_table.h"
#include "font/character_generator.h"
#include "font/font_rom.h"
#include "font/hex.h"

namespace {

// --- the cells that differ ---------------------------------------------

struct difference {
  std::uint16_t code;
  cell_dots a, b;
  // differs() adds to these, so they must start at zero.
  int only_a = 0, only_b = 0; // dots
};

// Counts as it compares, so call it once for each difference. Rows C000h in A and 6000h in B give
// one dot to each side: a dot that moved counts twice.
bool differs(difference &d) {
  const int height = std::max(d.a.height, d.b.height);
  for (int y = 0; y < height; ++y) {
    d.only_a += std::popcount(static_cast<unsigned>(d.a.rows[y] & ~d.b.rows[y] & 0xFFFF));
    d.only_b += std::popcount(static_cast<unsigned>(d.b.rows[y] & ~d.a.rows[y] & 0xFFFF));
  }
  return d.only_a || d.only_b;
}

// The bytes of a dump that the character generator serves for some code.
const std::vector<bool> &served_bytes() {
  // Marked on the first call and kept, since the layout is the same for every image.
  static const std::vector<bool> served = [] {
    std::vector<bool> marks(font_rom_size);
    // The counter is wider than a code: 16 bits would wrap after FFFFh and the loop would not end.
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
      const pattern_cell cell = pattern_cell_of(static_cast<std::uint16_t>(code));
      if (!cell.in_image)
        continue;
      for (std::size_t row = 0; row < 8u * cell.height; ++row) {
        marks[cell.offset + row] = true;
        // A wide cell keeps its left half in 16 bytes and its right half in the next 16, so row 3
        // marks offset + 3 and offset + 19.
        if (cell.width == 2)
          marks[cell.offset + 16 + row] = true;
      }
    }
    return marks;
  }();
  return served;
}

// What no code shows: the right halves of the half-width rows' cells, the
// columns 20h and 7Fh of each row; a dump whose integrity is checked must
// hold them too.
std::size_t unserved_bytes_that_differ(const font_image &a, const font_image &b) {
  const std::vector<bool> &served = served_bytes();
  std::size_t count = 0;
  for (std::size_t i = 0; i < font_rom_size; ++i)
    count += !served[i] && a.bytes[i] != b.bytes[i];
  return count;
}

// --- the listing -------------------------------------------------------

std::string code_text(std::uint16_t code) {
  char text[32];
  // At most 11 characters, such as "3021h 889Fh", which is the room codes_width gives in the
  // picture.
  if (is_one_byte_code(code))
    std::snprintf(text, sizeof text, "%04Xh %02Xh", code, shift_jis_of(code));
  else
    std::snprintf(text, sizeof text, "%04Xh %04Xh", code, shift_jis_of(code));
  return text;
}

std::string unicode_name(char32_t c) { return "U+" + hex(c, 4); }

// The character a cell holds, as the listing shows it: a space by its
// name, so that each line keeps its five fields.
constexpr const char *no_character = "(none)";
std::string character_text(std::uint16_t code) {
  const char32_t c = held_character(code);
  // Zero means that the machine holds nothing here, and must be caught before the value is encoded
  // as text.
  if (!c)
    return no_character;
  if (c == U' ' || c == U'\u3000')
    return unicode_name(c);
  return utf8(c);
}

void print_difference(const difference &d) {
  std::printf("%s %s %d %d\n", code_text(d.code).c_str(), character_text(d.code).c_str(), d.only_a,
              d.only_b);
}

std::string unserved_text(std::size_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte differs" : " bytes differ") +
         " outside the served cells";
}

// The count of bytes outside the served cells is left out where they were
// not compared.
bool print_counts(std::size_t cells, std::size_t bytes, bool bytes_compared) {
  std::printf("%zu cell%s differ%s\n", cells, cells == 1 ? "" : "s", cells == 1 ? "s" : "");
  if (bytes_compared)
    std::printf("%s\n", unserved_text(bytes).c_str());
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    report(std::string("standard output: ") + std::strerror(errno));
    return false;
  }
  return true;
}

// --- the picture -------------------------------------------------------

constexpr std::size_t codes_width = 11 * 8, name_width = 7 * 8, blank = 8;
constexpr std::size_t character_x = codes_width + blank;
// The character starts 2 pixels into its field and is up to 16 wide. With character_x at 96, the
// name begins at 122 and the panels at 186.
constexpr std::size_t name_x = character_x + 2 + 16 + blank;
constexpr std::size_t panels_x = name_x + name_width + blank;
constexpr std::size_t picture_width = panels_x + 3 * diff_panel + blank;
// A file's name as the heading shows it: its last characters, in the
// printable ASCII that the built-in set draws.
constexpr std::size_t longest_name = 60;

std::string shown_name(const std::string &name) {
  std::string shown;
  // Works on bytes, so a character of several bytes becomes as many question marks.
  for (const char ch : name)
    shown += ch >= 0x20 && ch <= 0x7E ? ch : '?';
  if (shown.size() > longest_name)
    shown = "..." + shown.substr(shown.size() - (longest_name - 3));
  return shown;
}

// The height of the listing: the heading, a line for each cell that
// differs, and one for the bytes outside the served cells where any differ.
std::size_t listing_height(std::size_t cells, std::size_t unserved) {
  return (diff_heading_lines + cells + (unserved ? 1 : 0)) * diff_line_height;
}

// The width the names of A and B take on the heading.
std::size_t names_width(const font_image &a, const font_image &b) {
  return heading_place(0).x + 16 +
         8 * std::max(shown_name(a.name).size(), shown_name(b.name).size());
}

// The heading's first two lines: the names of A and B.
void draw_names(picture &p, const font_image &a, const font_image &b) {
  draw_text(p, heading_place(0).x, heading_place(0).y, "A", only_a);
  draw_text(p, heading_place(0).x + 16, heading_place(0).y, shown_name(a.name));
  draw_text(p, heading_place(1).x, heading_place(1).y, "B", only_b);
  draw_text(p, heading_place(1).x + 16, heading_place(1).y, shown_name(b.name));
}

void draw_heading(picture &p, const font_image &a, const font_image &b, bool none) {
  draw_names(p, a, b);
  if (none) {
    draw_text(p, heading_place(2).x, heading_place(2).y, "No cell differs.");
    return;
  }
  const std::size_t y = heading_place(2).y;
  const std::size_t centred = (diff_panel - 8) / 2;
  draw_text(p, panels_x + centred, y, "A", only_a);
  draw_text(p, panels_x + diff_panel + centred, y, "B", only_b);
  draw_text(p, panels_x + 2 * diff_panel + centred - 4, y, "A", only_a);
  draw_text(p, panels_x + 2 * diff_panel + centred + 4, y, "B", only_b);
}

void draw_difference(picture &p, const difference &d, const font_image &builtin, std::size_t line) {
  const difference_places at = places_of_difference(line);
  draw_text(p, at.codes.x, at.codes.y, code_text(d.code));
  if (const char32_t c = held_character(d.code)) {
    draw_cell_dots(p, at.character.x, at.character.y, cell_dots_of(builtin, d.code), ink);
    draw_text(p, at.name.x, at.name.y, unicode_name(c));
  } else {
    draw_text(p, at.name.x, at.name.y, no_character);
  }
  draw_cell_dots(p, at.panels[0].x, at.panels[0].y, d.a, ink);
  draw_cell_dots(p, at.panels[1].x, at.panels[1].y, d.b, ink);
  draw_overlaid_dots(p, at.panels[2].x, at.panels[2].y, d.a, d.b);
  const std::size_t top = at.panels[0].y - 2;
  for (std::size_t i = 0; i < 3; ++i) {
    fill_box(p, panels_x + i * diff_panel, top, diff_panel - 1, 1, grid);
    fill_box(p, panels_x + i * diff_panel, top + diff_line_height - 1, diff_panel - 1, 1, grid);
  }
}

// The bytes outside the served cells, where any differ, on a last line.
picture draw_differences(const font_image &a, const font_image &b,
                         const std::vector<difference> &found, std::size_t unserved) {
  std::size_t width = std::max(picture_width, names_width(a, b));
  if (unserved)
    width = std::max(width, 8 * unserved_text(unserved).size());
  picture p = blank_picture(width, listing_height(found.size(), unserved));
  draw_heading(p, a, b, found.empty());
  const font_image builtin = builtin_font_image();
  for (std::size_t i = 0; i < found.size(); ++i)
    draw_difference(p, found[i], builtin, i);
  if (unserved) {
    const point at = places_of_difference(found.size()).codes;
    draw_text(p, at.x, at.y, unserved_text(unserved));
  }
  return p;
}

// The count of the cells that differ, and what the colours of their dots
// say, on the heading's last line; then the bytes outside the served cells.
std::vector<std::pair<std::string, colour>> legend_of(std::size_t cells, std::size_t unserved) {
  std::vector<std::pair<std::string, colour>> parts = {
      {std::to_string(cells) + (cells == 1 ? " cell differs" : " cells differ") + ", marked: ",
       ink},
      {"A only", only_a},
      {", ", ink},
      {"B only", only_b},
      {", both", ink}};
  if (unserved)
    parts.push_back({"; " + unserved_text(unserved), ink});
  return parts;
}

std::size_t legend_width(std::size_t cells, std::size_t unserved) {
  std::size_t width = 0;
  for (const auto &[text, c] : legend_of(cells, unserved))
    width += 8 * text.size();
  return width;
}

void draw_legend(picture &p, std::size_t cells, std::size_t unserved) {
  std::size_t x = heading_place(2).x;
  for (const auto &[text, c] : legend_of(cells, unserved)) {
    draw_text(p, x, heading_place(2).y, text, c);
    x += 8 * text.size();
  }
}

picture draw_sheet(const font_image &a, const font_image &b, const std::vector<difference> &found,
                   std::size_t unserved, const std::vector<cell_set> &sets) {
  chart_marks marks;
  marks.other = &b;
  for (const difference &d : found)
    marks.marked[d.code] = true;
  const picture chart = draw_chart(a, sets, marks);
  const std::size_t width =
      std::max({chart.width, legend_width(found.size(), unserved), names_width(a, b)});
  picture p = blank_picture(width, diff_sheet_top + chart.height);
  for (std::size_t y = 0; y < chart.height; ++y)
    std::copy_n(chart.pixels.begin() + static_cast<std::ptrdiff_t>(y * chart.width), chart.width,
                p.pixels.begin() + static_cast<std::ptrdiff_t>((diff_sheet_top + y) * width));
  draw_names(p, a, b);
  draw_legend(p, found.size(), unserved);
  return p;
}

// A listing taller than the chart of the sets compared is drawn as that
// chart instead.
picture draw_picture(const font_image &a, const font_image &b, const std::vector<difference> &found,
                     std::size_t unserved, const std::vector<cell_set> &sets) {
  if (!sets.empty() && listing_height(found.size(), unserved) > chart_size(sets).y)
    return draw_sheet(a, b, found, unserved, sets);
  return draw_differences(a, b, found, unserved);
}

} // namespace

point heading_place(std::size_t line) { return {0, line * diff_line_height + 2}; }

difference_places places_of_difference(std::size_t line) {
  const std::size_t y = (diff_heading_lines + line) * diff_line_height + 2;
  return {
      {0, y},
      {name_x, y},
      {character_x + 2, y},
      {{{panels_x + 2, y}, {panels_x + diff_panel + 2, y}, {panels_x + 2 * diff_panel + 2, y}}}};
}

int run_diff(const diff_options &o) {
  font_image a, b;
  if (!load_font(o.a, blank_font_image(), a) || !load_font(o.b, blank_font_image(), b))
    return status_trouble;
  std::vector<difference> found;
  std::vector<cell_set> compared;
  for (const cell_set set : o.sets) {
    if (set == ank8_set && !(a.has_ank8 && b.has_ank8)) {
      report((a.has_ank8 ? b : a).name + ": holds no 8x8 set: the 8x8 patterns are not compared");
      continue;
    }
    compared.push_back(set);
    for (const std::uint16_t code : codes_of(set)) {
      difference d{code, cell_dots_of(a, code), cell_dots_of(b, code)};
      if (differs(d)) {
        print_difference(d);
        found.push_back(d);
      }
    }
  }
  // The bytes no code serves are compared only between whole images.
  const bool every_byte = a.every_byte && b.every_byte && o.sets == all_sets();
  const std::size_t unserved = every_byte ? unserved_bytes_that_differ(a, b) : 0;
  if (!print_counts(found.size(), unserved, every_byte))
    return status_trouble;
  if (o.png && !write_picture(draw_picture(a, b, found, unserved, compared), o.scale, o.png))
    return status_trouble;
  return found.empty() && unserved == 0 ? status_same : status_differ;
}
