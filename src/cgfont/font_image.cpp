#include "cgfont/font_image.h"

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
  image = {std::string(half) + " and " + full, std::vector<unsigned char>(font_rom_size, 0), false,
           false, false};
  take_builtin_ank8(image.bytes.data());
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
// one of 16.
struct held_cells {
  std::unordered_map<char32_t, std::vector<std::uint16_t>> of;
  std::size_t count = 0;
};

held_cells cells_of_height(int height) {
  held_cells cells;
  for (const cell_set set : all_sets()) {
    if ((set == ank8_set) != (height == 8))
      continue;
    for (const std::uint16_t code : codes_of(set))
      if (const char32_t c = held_character(code)) {
        cells.of[c].push_back(code);
        ++cells.count;
      }
  }
  return cells;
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

// Why a glyph went into no cell, for the list of such glyphs.
std::string unplaced(const bdf_read_glyph &g, const held_cells &cells, const font_image &image) {
  char why[96];
  const auto found = g.code < 0 ? cells.of.end() : cells.of.find(static_cast<char32_t>(g.code));
  if (g.code < 0)
    std::snprintf(why, sizeof why, "no code");
  else if (found == cells.of.end())
    std::snprintf(why, sizeof why, "no cell holds U+%04lX", g.code);
  else
    std::snprintf(why, sizeof why, "%d dots wide; the cells of U+%04lX are %d", g.advance, g.code,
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

// The cell of a JIS-encoded font's code: a byte of JIS X 0201 in the
// one-byte set of the font's height, a JIS X 0208 code at the cell of its
// character in the machine's 1978 order. False for none, with why.
bool jis_cell(const bdf_read_glyph &g, bdf_encoding codes, int height, std::uint16_t &cell,
              std::string &why) {
  if (g.code < 0) {
    why = "no code";
    return false;
  }
  if (codes == bdf_encoding::jis_x0201) {
    cell = static_cast<std::uint16_t>((height == 8 ? ank8_set : ank16_set) | g.code);
    return true;
  }
  const jis_order order = codes == bdf_encoding::jis_x0208_1978   ? jis_order::jis_1978
                          : codes == bdf_encoding::jis_x0208_1983 ? jis_order::jis_1983
                                                                  : jis_order::jis_1990;
  const auto code = static_cast<std::uint16_t>(g.code);
  cell = jis_1978_code(code, order);
  if (cell && is_jis_code(cell) && (cell >> 8) <= font_rom_last_row)
    return true;
  char text[64];
  std::snprintf(text, sizeof text,
                cell ? "no cell at %04lXh" : "%04lXh: a form the 1978 order has no cell for",
                g.code);
  why = text;
  return false;
}

// The cells of every set of a height, held or not: where a JIS-encoded
// font's glyphs may go.
std::size_t cells_of_sets(int height) {
  std::size_t count = 0;
  for (const cell_set set : all_sets())
    if ((set == ank8_set) == (height == 8))
      count += codes_of(set).size();
  return count;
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
  std::size_t from_font = 0, unplaced_count = 0;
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
      cells.count = cells_of_sets(height);
    return failure{};
  };
  taker.glyph = [&](const bdf_read_glyph &g) {
    if (encoding != bdf_encoding::unicode) {
      std::string why;
      std::uint16_t code = 0;
      if (jis_cell(g, encoding, height, code, why)) {
        cell_dots p = cell_dots_of(image, code);
        if (const failure failed = place(g, ascent, code, p))
          return failed;
        put_cell_dots(loaded, code, p);
        ++from_font;
      } else if (unplaced_count++ < 16) {
        first_unplaced.push_back(g.name + " (" + why + ")");
      }
      return failure{};
    }
    const auto found = g.code < 0 ? cells.of.end() : cells.of.find(static_cast<char32_t>(g.code));
    const std::vector<std::uint16_t> codes = found == cells.of.end()
                                                 ? std::vector<std::uint16_t>{}
                                                 : cells_of_form(image, found->second, g.advance);
    for (const std::uint16_t code : codes) {
      cell_dots p = cell_dots_of(image, code);
      if (const failure failed = place(g, ascent, code, p))
        return failed;
      put_cell_dots(loaded, code, p);
      ++from_font;
    }
    if (codes.empty() && unplaced_count++ < 16)
      first_unplaced.push_back(unplaced(g, cells, loaded));
    return failure{};
  };
  failure failed = fd < 0 ? read_bdf_file(name, taker) : read_bdf_input(fd, head, taker);
  if (!failed && from_font == 0)
    failed = refusal("none of its glyphs goes into a cell of the image");
  if (failed) {
    report_failure(program_name, name, failed);
    return false;
  }
  if (encoding != bdf_encoding::unicode)
    report(std::string(name) + ": " + order_read(encoding));
  const std::string rest = std::to_string(cells.count - from_font);
  report(std::string(name) + ": " + std::to_string(from_font) + " cells from the font, " +
         (image.name.empty() ? rest + " left blank" : rest + " from " + image.name));
  say_unplaced(name, first_unplaced, unplaced_count);
  loaded.name = image.name.empty() ? std::string(name) : std::string(name) + " on " + image.name;
  if (height == 8)
    loaded.has_ank8 = true; // the 8x8 set is now (in part) the font's
  image = std::move(loaded);
  return true;
}

void say_ank8_is_builtin(const font_image &image, const std::string &into) {
  report(image.name + ": holds no 8x8 set: " + into + " has the built-in image's");
}
