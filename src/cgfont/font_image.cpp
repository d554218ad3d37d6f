#include "cgfont/font_image.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "cgfont/cells.h"
#include "cgfont/cgfont.h"
#include "cgfont/output.h"
#include "files/open_file.h"
#include "files/read_some.h"
#include "font/bdf_reader.h"
#include "font/character_generator.h"
#include "font/font_file.h"
#include "font/font_rom.h"
#include "font/fontx2.h"
#include "font/jis_order.h"

font_image builtin_font_image() {
  return {"the built-in image", {cgdots_font_image, cgdots_font_image + font_rom_size}, true, true};
}

font_image blank_font_image() {
  font_image image{"", std::vector<unsigned char>(font_rom_size, 0), false, false, false};
  take_builtin_ank8(image.bytes.data());
  return image;
}

bool load_font_image(const char *name, font_image &image, const font_image &bdf_base) {
  int fd;
  if (const failure failed = open_file(name, O_RDONLY, fd)) {
    report_failure(program_name, name, failed);
    return false;
  }
  // Enough of the file to tell a BDF font by its first line.
  unsigned char head[16];
  std::size_t held = 0;
  failure failed = read_fully(fd, head, sizeof head, held);
  const std::string_view text{reinterpret_cast<const char *>(head), held};
  if (!failed && begins_as_bdf(text)) {
    font_image font = bdf_base;
    const bool loaded = load_bdf_image(name, font, fd, text);
    ::close(fd);
    if (loaded)
      image = std::move(font);
    return loaded;
  }
  font_image loaded{name, std::vector<unsigned char>(font_rom_size), true};
  if (!failed)
    failed = read_font_input(fd, {head, held}, loaded.bytes.data(), loaded.has_ank8);
  ::close(fd);
  if (failed) {
    report_failure(program_name, name, failed);
    return false;
  }
  if (!loaded.has_ank8)
    take_builtin_ank8(loaded.bytes.data());
  image = std::move(loaded);
  return true;
}

bool load_font(const font_source &source, const font_image &bdf_base, font_image &image) {
  if (source.fontx2_half)
    return load_fontx2_image(source.fontx2_half, source.fontx2_full, image);
  if (source.file)
    return load_font_image(source.file, image, bdf_base);
  image = builtin_font_image();
  return true;
}

bool load_fontx2_image(const char *half, const char *full, font_image &image) {
  image = blank_font_image();
  image.name = std::string(half) + " and " + full;
  for (const auto &[name, set] :
       {std::pair{half, fontx2_set::one_byte}, {full, fontx2_set::two_byte}}) {
    fontx2_tally tally;
    const failure failed = read_fontx2_file(name, set, image.bytes.data(), tally);
    std::string more = fontx2_passed_over(tally);
    if (!more.empty())
      more.insert(0, "; ");
    if (failed.error) {
      report_failure(program_name, name, failed);
      return false;
    }
    if (failed) {
      report(std::string(name) + ": " + failed.why + more);
      return false;
    }
    report(std::string(name) + ": " + std::to_string(tally.placed) + " " +
           (set == fontx2_set::one_byte ? "one-byte patterns"
            : tally.placed == 1         ? "cell"
                                        : "cells") +
           " placed" + more);
  }
  return true;
}

namespace {

// The cells of the sets of one height that hold a character, by character:
// the 8x8 one-byte set for a font 8 dots high, the 8x16 one and the rows for
// one of 16. The JIS form of a character of two forms is held where its code
// page 932 form is.
struct held_cells {
  std::unordered_map<char32_t, std::vector<std::uint16_t>> of;
  std::vector<bool> holds = std::vector<bool>(0x10000);
};

held_cells cells_of_height(int height) {
  held_cells cells;
  for (const cell_set set : all_sets()) {
    if ((set == ank8_set) != (height == 8))
      continue;
    for (const std::uint16_t code : codes_of(set))
      if (const char32_t c = held_character(code)) {
        cells.of[c].push_back(code);
        cells.holds[code] = true;
      }
  }
  for (const two_forms &f : characters_of_two_forms())
    if (const auto found = cells.of.find(f.code_page_932);
        found != cells.of.end() && !cells.of.contains(f.jis))
      cells.of[f.jis] = found->second;
  return cells;
}

// The code point a glyph goes back by: its own, or, where it is named as the
// BDF writer names a copy of another glyph (uniFF5E.uni301C, uni00A6.uni007C),
// that glyph's, so that it goes back only where that one came from.
// A glyph with no code whose name is that of a cell's private code point
// goes back by it: FontForge, which keeps the code points of a BDF font's
// Basic Multilingual Plane only, writes the others with no code.
long placing_code(const bdf_read_glyph &g) {
  std::uint16_t cell = 0;
  if (g.code < 0 && g.name.size() == 6 && g.name[0] == 'u' &&
      g.name.find_first_not_of("0123456789ABCDEF", 1) == std::string::npos &&
      cell_of_private_code_point(static_cast<char32_t>(std::stoul(g.name.substr(1), nullptr, 16)),
                                 cell) &&
      g.name == glyph_name(private_code_point(cell)))
    return private_code_point(cell);
  const std::size_t dot = g.name.find('.');
  if (g.code < 0 || dot == std::string::npos)
    return g.code;
  const std::string first = g.name.substr(0, dot);
  const std::size_t digits = first.starts_with("uni") ? 3 : first.starts_with("u") ? 1 : 0;
  if (digits == 0 || first.size() <= digits || first.size() > digits + 6 ||
      first.find_first_not_of("0123456789ABCDEF", digits) != std::string::npos)
    return g.code;
  const unsigned long named = std::stoul(first.substr(digits), nullptr, 16);
  if (named > 0x10FFFF || g.name != glyph_name(static_cast<char32_t>(named)) + "." +
                                        glyph_name(static_cast<char32_t>(g.code)))
    return g.code;
  return static_cast<long>(named);
}

// Of the cells that hold one character, those width dots wide that a glyph
// of that width goes into: the cell whose form of the character a BDF font
// of the image holds (the first that is not blank) and those of the same
// form. A cell that holds another form keeps it, so that a font made of an
// image and read back onto it gives that image.
std::vector<std::uint16_t> cells_of_form(const font_image &image,
                                         const std::vector<std::uint16_t> &holding, int width) {
  std::vector<std::uint16_t> codes;
  const cell_dots *form = nullptr;
  std::vector<cell_dots> patterns;
  for (const std::uint16_t code : holding)
    if (const cell_dots p = cell_dots_of(image, code); p.width == width) {
      codes.push_back(code);
      patterns.push_back(p);
    }
  for (const cell_dots &p : patterns)
    if (!is_blank(p)) {
      form = &p;
      break;
    }
  if (!form)
    return codes;
  std::vector<std::uint16_t> same;
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (patterns[i].rows == form->rows)
      same.push_back(codes[i]);
  return same;
}

// The glyph's dots in a cell of p's size, placed as the BDF writer places a
// cell: by the glyph's box and the font's ascent.
failure place(const bdf_read_glyph &g, int ascent, std::uint16_t code, cell_dots &p) {
  const int top = box_top_in_cell(g.box, ascent);
  p.rows = {};
  if (g.box.width == 0 || g.box.height == 0)
    return {};
  if (g.box.x < 0 || g.box.x + g.box.width > p.width)
    return refusal("line %zu: glyph %s: %d dots wide from column %d: wider than its "
                   "%d-dot cell %04Xh",
                   g.line, g.name.c_str(), g.box.width, g.box.x, p.width, code);
  if (top < 0 || top + g.box.height > p.height)
    return refusal("line %zu: glyph %s: %d rows from row %d: taller than its "
                   "%d-row cell %04Xh",
                   g.line, g.name.c_str(), g.box.height, top, p.height, code);
  for (int y = 0; y < g.box.height; ++y)
    for (int x = 0; x < g.box.width; ++x)
      if (g.dot(x, y))
        p.rows[top + y] |= static_cast<std::uint16_t>(0x8000 >> (g.box.x + x));
  return {};
}

// Why a glyph placed by code went into no cell, for the list of such glyphs.
std::string unplaced(const bdf_read_glyph &g, long code, const held_cells &cells,
                     const font_image &image) {
  char why[96];
  const auto found = code < 0 ? cells.of.end() : cells.of.find(static_cast<char32_t>(code));
  if (code < 0)
    std::snprintf(why, sizeof why, "no code");
  else if (found == cells.of.end())
    std::snprintf(why, sizeof why, "no cell holds U+%04lX", code);
  else
    std::snprintf(why, sizeof why, "%d dots wide; the cells of U+%04lX are %d", g.advance, code,
                  cell_dots_of(image, found->second.front()).width);
  return g.name + " (" + why + ")";
}

// The glyphs that went into no cell: the first few by name, then how many more.
void say_unplaced(const char *name, const std::vector<std::string> &first, std::size_t count) {
  if (count == 0)
    return;
  std::string list;
  for (const std::string &glyph : first)
    list += (list.empty() ? "" : ", ") + glyph;
  if (count > first.size())
    list += ", and " + std::to_string(count - first.size()) + " more";
  report(std::string(name) + ": " + std::to_string(count) + (count == 1 ? " glyph" : " glyphs") +
         " went into no cell: " + list);
}

// The cells of a JIS-encoded font's code: a byte of JIS X 0201 in the
// one-byte set of the font's height, a JIS X 0208 code at the cells of its
// character in the machine's order. None, with why, where it has none.
std::vector<std::uint16_t> jis_cells_of(const bdf_read_glyph &g, bdf_encoding codes, int height,
                                        std::string &why) {
  if (g.code < 0) {
    why = "no code";
    return {};
  }
  if (codes == bdf_encoding::jis_x0201)
    return {static_cast<std::uint16_t>((height == 8 ? ank8_set : ank16_set) | g.code)};
  const jis_order order = codes == bdf_encoding::jis_x0208_1978   ? jis_order::jis_1978
                          : codes == bdf_encoding::jis_x0208_1983 ? jis_order::jis_1983
                                                                  : jis_order::jis_1990;
  const jis_cells found = jis_1978_cells(static_cast<std::uint16_t>(g.code), order);
  char text[64];
  if (found.count == 0) {
    std::snprintf(text, sizeof text, "%04lXh: a form the machine does not hold", g.code);
    why = text;
    return {};
  }
  if (!is_jis_code(found.codes[0]) || (found.codes[0] >> 8) > font_rom_last_row) {
    std::snprintf(text, sizeof text, "no cell at %04lXh", g.code);
    why = text;
    return {};
  }
  return {found.codes, found.codes + found.count};
}

// A JIS-encoded font may put a glyph into any cell of the sets of its
// height, held or not.
void hold_every_cell(held_cells &cells, int height) {
  for (const cell_set set : all_sets())
    if ((set == ank8_set) == (height == 8))
      for (const std::uint16_t code : codes_of(set))
        cells.holds[code] = true;
}

// What the report says of a JIS-encoded font's order; empty for Unicode.
std::string order_read(bdf_encoding codes) {
  switch (codes) {
  case bdf_encoding::unicode: return "";
  case bdf_encoding::jis_x0208_1978: return "JIS X 0208 codes in the 1978 order, the machine's own";
  case bdf_encoding::jis_x0208_1983:
    return "JIS X 0208 codes in the 1983 order, put into the machine's 1978 order";
  case bdf_encoding::jis_x0208_1990:
    return "JIS X 0208 codes in the 1990 order, put into the machine's 1978 order";
  case bdf_encoding::jis_x0201: return "JIS X 0201 codes, in the one-byte set";
  }
  return "";
}

} // namespace

bool load_bdf_image(const char *name, font_image &image, int fd, std::string_view head) {
  font_image loaded = image;
  int ascent = 0, height = 0;
  bdf_encoding encoding = bdf_encoding::unicode;
  held_cells cells;
  std::vector<bool> placed(0x10000), by_private_code(0x10000);
  // The glyphs of characters, placed once every glyph at a private code
  // point is known.
  struct character_glyph {
    char32_t code;
    int advance;
    cell_dots dots;
  };
  std::vector<character_glyph> characters;
  std::size_t unplaced_count = 0;
  std::vector<std::string> first_unplaced;
  bdf_taker taker;
  taker.metrics = [&](const bdf_metrics &m) {
    height = m.ascent + m.descent;
    if (height != 16 && height != 8)
      return refusal("a font %d dots high (ascent %d, descent %d): the image's cells "
                     "are 16 high, its 8x8 set's 8",
                     height, m.ascent, m.descent);
    if (height == 8 && m.encoding != bdf_encoding::unicode && m.encoding != bdf_encoding::jis_x0201)
      return refusal("a JIS X 0208 font 8 dots high: its cells are 16 high");
    ascent = m.ascent;
    encoding = m.encoding;
    cells = cells_of_height(height);
    if (encoding != bdf_encoding::unicode)
      hold_every_cell(cells, height);
    return failure{};
  };
  taker.glyph = [&](const bdf_read_glyph &g) {
    if (encoding != bdf_encoding::unicode) {
      std::string why;
      const std::vector<std::uint16_t> codes = jis_cells_of(g, encoding, height, why);
      for (const std::uint16_t at : codes) {
        cell_dots p = cell_dots_of(image, at);
        if (const failure failed = place(g, ascent, at, p))
          return failed;
        put_cell_dots(loaded, at, p);
        placed[at] = true;
      }
      if (codes.empty() && unplaced_count++ < 16)
        first_unplaced.push_back(g.name + " (" + why + ")");
      return failure{};
    }
    const long code = placing_code(g);
    std::uint16_t cell = 0;
    if (code >= 0 && cell_of_private_code_point(static_cast<char32_t>(code), cell)) {
      cell_dots p = cell_dots_of(image, cell);
      if (const failure failed = place(g, ascent, cell, p))
        return failed;
      put_cell_dots(loaded, cell, p);
      placed[cell] = by_private_code[cell] = true;
      return failure{};
    }
    // The cells of the character that are as wide as the glyph, all of one
    // size: where the glyph goes among them is known once every glyph is read.
    const auto found = code < 0 ? cells.of.end() : cells.of.find(static_cast<char32_t>(code));
    const std::uint16_t *first = nullptr;
    if (found != cells.of.end())
      for (const std::uint16_t &at : found->second)
        if (cell_dots_of(image, at).width == g.advance) {
          first = &at;
          break;
        }
    if (!first) {
      if (unplaced_count++ < 16)
        first_unplaced.push_back(unplaced(g, code, cells, loaded));
      return failure{};
    }
    cell_dots p = cell_dots_of(image, *first);
    if (const failure failed = place(g, ascent, *first, p))
      return failed;
    characters.push_back({static_cast<char32_t>(code), g.advance, p});
    return failure{};
  };
  failure failed = fd < 0 ? read_bdf_file(name, taker) : read_bdf_input(fd, head, taker);
  // A glyph of a character goes into the cells of its form in the base, but
  // not into one that the font gives at its private code point. Where the
  // font gives all of those so, it is a font of a whole image, and its glyph
  // of the character is the cell of it that the font gives no other way (and
  // any of its cells that that image left blank, which the base's pattern
  // would not give back either).
  for (const character_glyph &c : characters) {
    const std::vector<std::uint16_t> &holding = cells.of.at(c.code);
    std::vector<std::uint16_t> codes;
    for (const std::uint16_t at : cells_of_form(image, holding, c.advance))
      if (!by_private_code[at])
        codes.push_back(at);
    if (codes.empty())
      for (const std::uint16_t at : holding)
        if (!by_private_code[at] && cell_dots_of(image, at).width == c.advance)
          codes.push_back(at);
    for (const std::uint16_t at : codes) {
      put_cell_dots(loaded, at, c.dots);
      placed[at] = true;
    }
  }
  const auto from_font = static_cast<std::size_t>(std::count(placed.begin(), placed.end(), true));
  if (!failed && from_font == 0)
    failed = refusal("none of its glyphs goes into a cell of the image");
  if (failed) {
    report_failure(program_name, name, failed);
    return false;
  }
  std::size_t from_base = 0;
  for (std::size_t code = 0; code < placed.size(); ++code)
    from_base += cells.holds[code] && !placed[code];
  if (encoding != bdf_encoding::unicode)
    report(std::string(name) + ": " + order_read(encoding));
  const std::string rest = std::to_string(from_base);
  report(std::string(name) + ": " + std::to_string(from_font) +
         (from_font == 1 ? " cell from the font, " : " cells from the font, ") +
         (image.name.empty() ? rest + " left blank" : rest + " from " + image.name));
  say_unplaced(name, first_unplaced, unplaced_count);
  loaded.name = image.name.empty() ? std::string(name) : std::string(name) + " on " + image.name;
  if (std::find(placed.begin(), placed.begin() + 0x100, true) != placed.begin() + 0x100)
    loaded.has_ank8 = true; // the 8x8 set is now (in part) the font's
  image = std::move(loaded);
  return true;
}

void say_ank8_is_builtin(const font_image &image, const std::string &into) {
  report(image.name + ": holds no 8x8 set: " + into + " has the built-in image's");
}
