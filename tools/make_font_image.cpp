// make_font_image: builds the character-generator image from bitmap fonts.
//
// usage: make_font_image IMAGE RECORD EMPTIES CELLS FONT...
//
//   IMAGE    the image to write, in the layout of a PC-98 font-ROM dump
//   RECORD   a text file saying where each cell outside JIS X 0208, and
//            each cell of JIS X 0208 that the machine holds elsewhere or not
//            at all, comes from
//   EMPTIES  a text file listing the cells the image leaves empty, and why
//   CELLS    a text file naming the character each cell of the machine
//            holds, as Unicode (cgfont reads it)
//   FONT     the font files, each known by its name (shnmk16.pcf.gz,
//            misaki_gothic.ttf, ...); all of sources.cpp's fonts are needed
//
// The output depends on the fonts alone: no time, path or locale of the
// caller's goes in, so the same fonts give the same image byte for byte.

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "code_pages.h"
#include "drawing.h"
#include "font/cell_table.h"
#include "font/character_generator.h"
#include "font/character_set.h"
#include "font/font_rom.h"
#include "font/hex.h"
#include "freetype_font.h"
#include "sources.h"

namespace {

using image = std::vector<unsigned char>;

struct made {
  glyph g;
  std::string how;
  char32_t holds = 0; // the character the cell holds; 0 for none
};

// --- naming ------------------------------------------------------------

std::string unicode_name(char32_t c) { return "U+" + hex(c, 4) + (c > 0x20 ? " " + utf8(c) : ""); }

// How the record names a character of a font.
std::string char_name(font_id id, std::uint32_t code) {
  const font_file file = font_file_of(id);
  return std::string(file.name) + " " +
         (file.codes == encoding::unicode ? unicode_name(code) : hex(code, code > 0xFF ? 4 : 2));
}

// --- the cells ---------------------------------------------------------

// A cell's glyph is as large as the pattern the character generator serves.
glyph cell_glyph(const pattern_cell &p) { return empty_glyph(8 * p.width, 8 * p.height); }

void put(image &im, std::uint16_t cell, const glyph &g) {
  const pattern_cell p = pattern_cell_of(cell);
  for (int y = 0; y < 8 * p.height; ++y) {
    im[p.offset + y] = static_cast<unsigned char>(g.rows[y] >> 8);
    if (p.width == 2)
      im[p.offset + 16 + y] = static_cast<unsigned char>(g.rows[y] & 0xFF);
  }
}

glyph get(const image &im, std::uint16_t cell) {
  const pattern_cell p = pattern_cell_of(cell);
  glyph g = cell_glyph(p);
  for (int y = 0; y < g.height; ++y)
    g.rows[y] = static_cast<std::uint16_t>(im[p.offset + y] << 8 |
                                           (p.width == 2 ? im[p.offset + 16 + y] : 0));
  return g;
}

// --- what each cell holds ---------------------------------------------

char32_t jis_character(std::uint32_t code) {
  const auto u = cp932_character(code >> 8, code & 0xFF);
  return u ? *u : 0;
}

// A code of the JIS X 0201 font: its Roman half has the yen sign and the
// overline where ASCII has the backslash and the tilde.
char32_t jis_x0201_character(std::uint32_t code) {
  if (code == 0x5C)
    return 0xA5;
  if (code == 0x7E)
    return 0x203E;
  return code >= 0xA1 ? 0xFF61 + (code - 0xA1) : code;
}

// The character a font draws at code. Code page 932 names the JIS X 0208
// characters, as the text that a PC-98 user converts does.
char32_t font_character(font_id id, std::uint32_t code) {
  switch (font_file_of(id).codes) {
  case encoding::unicode:
  case encoding::latin1: return code;
  case encoding::jis_x0208: return jis_character(code);
  case encoding::jis_x0201: return jis_x0201_character(code);
  case encoding::jis_x0212: break;
  }
  fail(char_name(id, code) + ": a font whose characters are not known");
}

// --- making a cell -----------------------------------------------------

struct fonts {
  std::vector<font> by_id;
  const font &operator[](font_id id) const { return by_id[static_cast<int>(id)]; }
};

made from_font(const fonts &fs, font_id id, std::uint32_t code, int width, int height) {
  auto g = render(fs[id], code, width, height);
  // Only the space may come out blank.
  if (!g || (g->blank() && code != 0x20 && code != 0x2121))
    fail(char_name(id, code) + ": not in the font");
  return {*g, char_name(id, code), font_character(id, code)};
}

made nothing(int width, int height, const std::string &why) {
  return {empty_glyph(width, height), "empty: " + std::string(why)};
}

// What a cell JIS X 0208-1983 added holds, which the 1978 ROM leaves empty.
constexpr const char *added_1983_note =
    "JIS X 0208-1983's, in cells.txt: empty in the 1978 ROM, held by later machines";

std::string one_byte(std::uint16_t cell) { return hex(cell & 0xFF, 2) + "h"; }

made drawn_piece(std::optional<glyph> g, std::uint32_t piece, const char *what) {
  if (!g)
    fail("no drawing for " + unicode_name(piece));
  return {*g, std::string("drawn: ") + what + " " + unicode_name(piece), piece};
}

// What code page 932 has at the cell, from the first free font that has it:
// efont, which draws as Shinonome does, then the JIS X 0212 font; a
// compatibility ideograph that neither has is drawn as its unified form.
// The cell holds that character even where no font draws it.
made nec_character(const fonts &fs, std::uint16_t cell, const glyph &empty) {
  const auto u = cp932_character(cell >> 8, cell & 0xFF);
  if (!u)
    return nothing(empty.width, empty.height, "code page 932 has no character here");
  made m;
  if (auto g = render(fs[font_id::f16], *u, 16, 16); g && !g->blank()) {
    m = {*g, char_name(font_id::f16, *u)};
  } else if (const auto jis = jis_x0212_code(*u);
             jis && (g = render(fs[font_id::jksp16], *jis, 16, 16)) && !g->blank()) {
    m = {*g, char_name(font_id::jksp16, *jis) + "  (" + unicode_name(*u) + ")"};
  } else if (const auto unified = jis_x0208_code_of_unified_form(*u)) {
    m = from_font(fs, font_id::shnmk16, *unified, 16, 16);
    m.how += "  (the unified form of " + unicode_name(*u) + ")";
  } else {
    m = nothing(empty.width, empty.height,
                "none of the fonts has " + unicode_name(*u) +
                    " (of Debian's bitmap fonts only GNU Unifont, under the GPL)");
  }
  m.holds = *u;
  return m;
}

made make_cell(const source &s, std::uint16_t cell, const fonts &fs,
               const std::map<std::uint16_t, char32_t> &held, const image &im) {
  const glyph empty = cell_glyph(pattern_cell_of(cell));
  const unsigned i = cell - s.first;
  const std::uint32_t code = s.list.empty() ? s.code + i : s.list[i];
  const auto held_at = [&](std::uint16_t other) {
    const auto it = held.find(other);
    return it == held.end() ? 0 : it->second;
  };
  made m;
  switch (s.what) {
  case how::font:
  case how::font_list:
    m = from_font(fs, s.font, code, empty.width, empty.height);
    if (s.note)
      m.how += std::string("  (") + s.note + ")";
    break;
  case how::nec: m = nec_character(fs, cell, empty); break;
  case how::control_picture: {
    const made left = from_font(fs, font_id::misaki_gothic, code >> 8, 4, 8);
    const made right = from_font(fs, font_id::misaki_gothic, code & 0xFF, 4, 8);
    m = {side_by_side(left.g, right.g),
         "drawn: control picture " + utf8(code >> 8) + utf8(code & 0xFF) +
             " from misaki_gothic's half-width letters",
         0x2400 + (cell & 0xFFu)};
    break;
  }
  case how::lower_block:
    m = {lower_block(static_cast<int>(i) + 1, empty.width, empty.height),
         "drawn: lower " + std::to_string(i + 1) + "/8 block", 0x2581 + i};
    break;
  case how::left_block:
    m = {left_block(static_cast<int>(i) + 1, empty.width, empty.height),
         "drawn: left " + std::to_string(i + 1) + "/8 block", 0x258F - i};
    break;
  case how::top_dot_row:
    m = {top_dot_row(empty.width, empty.height), "drawn: top dot row", 0x2594};
    break;
  case how::right_dot_column:
    m = {right_dot_column(empty.width, empty.height), "drawn: right dot column", 0x2595};
    break;
  case how::box:
  case how::box_list:
    m = drawn_piece(box_piece(code, empty.width, empty.height), code, "box piece");
    break;
  case how::triangle_list:
    m = drawn_piece(triangle(code, empty.width, empty.height), code, "triangle");
    break;
  case how::diagonal:
    m = drawn_piece(diagonal(code, empty.width, empty.height), code, "diagonal");
    break;
  case how::centred_8x8:
    m = {centred_in_8x16(get(im, cell & 0xFF)),
         "drawn: the 8x8 pattern of " + one_byte(cell) + ", centred", held_at(cell & 0xFF)};
    break;
  case how::doubled_8x8:
    m = {doubled_to_8x16(get(im, cell & 0xFF)),
         "drawn: the 8x8 pattern of " + one_byte(cell) + ", each dot row twice",
         held_at(cell & 0xFF)};
    break;
  case how::narrowed: {
    const made wide = from_font(fs, font_id::shnmk16, code, 16, 16);
    m = {narrowed(wide.g), "drawn: " + wide.how + ", its dot columns paired", wide.holds};
    break;
  }
  case how::ink_centred: {
    const made wide = from_font(fs, font_id::shnmk16, code, 16, 16);
    auto g = ink_centred(wide.g);
    if (!g)
      fail(wide.how + ": wider than 8 dots");
    m = {*g, "drawn: " + wide.how + ", its ink centred in 8 dots", wide.holds};
    break;
  }
  case how::voiced:
  case how::semi_voiced: {
    const made kana = from_font(fs, font_id::shnm8x16r, code, 8, 16);
    // The voiced form follows its kana in Unicode, but for ウ's, ヴ; the
    // semi-voiced one comes next.
    const char32_t base = fullwidth_kana_of(code);
    m = s.what == how::voiced
            ? made{with_voiced_mark(kana.g), "drawn: " + kana.how + " with the voiced mark",
                   base == 0x30A6 ? 0x30F4 : base + 1}
            : made{with_semi_voiced_mark(kana.g),
                   "drawn: " + kana.how + " with the semi-voiced mark", base + 2};
    break;
  }
  case how::empty: m = nothing(empty.width, empty.height, s.note); break;
  case how::added_1983:
    if (const auto u = cp932_character(cell >> 8, cell & 0xFF)) {
      m = nothing(empty.width, empty.height, added_1983_note);
      m.holds = *u;
    } else {
      m = nothing(empty.width, empty.height, "JIS X 0208 has no character here");
    }
    break;
  }
  if (!s.shows.empty())
    m.holds = s.shows[i];
  else if (is_one_byte_code(cell))
    m.holds = halfwidth_form_of(m.holds); // what the one-byte code stands for
  return m;
}

// --- the image ---------------------------------------------------------

struct result {
  image im = image(font_rom_size, 0);
  std::map<std::uint16_t, std::string> how; // every cell the table names
  std::map<std::uint16_t, char32_t> held;   // every cell that holds a character
};

std::vector<std::uint16_t> kanji_cells() {
  std::vector<std::uint16_t> cells;
  for (unsigned row = font_rom_first_row; row <= font_rom_last_row; ++row)
    for (unsigned column = JIS_FIRST_BYTE; column <= JIS_LAST_BYTE; ++column)
      cells.push_back(static_cast<std::uint16_t>(row << 8 | column));
  return cells;
}

result make_image(const fonts &fs) {
  result r;
  for (const source &s : sources())
    for (unsigned cell = s.first; cell <= s.last; ++cell) {
      const auto code = static_cast<std::uint16_t>(cell);
      if (r.how.count(code))
        fail(hex(cell, 4) + ": named twice in the table of sources");
      // A run that crosses from one row to the next passes codes that are
      // no cell, which put() would write over the start of the image.
      if (!pattern_cell_of(code).in_image)
        fail(hex(cell, 4) + ": in the table of sources, but not a cell of the image");
      const made m = make_cell(s, code, fs, r.held, r.im);
      put(r.im, code, m.g);
      r.how[code] = m.how;
      if (m.holds)
        r.held[code] = m.holds;
    }
  // Every other cell is JIS X 0208's, from Shinonome.
  for (const std::uint16_t cell : kanji_cells())
    if (!r.how.count(cell)) {
      if (auto g = render(fs[font_id::shnmk16], cell, 16, 16))
        put(r.im, cell, *g);
      if (const char32_t c = jis_character(cell))
        r.held[cell] = c;
    }
  return r;
}

std::string record_of(const result &r) {
  std::string text = "Where the cells of the font image come from: every cell outside JIS X 0208,\n"
                     "and each cell of JIS X 0208 that a PC-98 holds elsewhere or not at all.\n"
                     "Every other cell of rows 21h-7Ch is shnmk16's at the same code.\n"
                     "Written by tools/make_font_image; do not edit.\n\n";
  for (const auto &[cell, how] : r.how)
    text += hex(cell, 4) + "  " + how + "\n";
  return text;
}

// Runs of blank cells that have the same reason, one a line.
std::string empties_of(const result &r) {
  std::string text = "The cells the font image leaves empty, found in the image as made.\n"
                     "Written by tools/make_font_image; do not edit.\n\n";
  std::vector<std::uint16_t> cells;
  for (unsigned code = 0; code < 0x100; ++code)
    cells.push_back(static_cast<std::uint16_t>(code));
  for (unsigned code = 0; code < 0x100; ++code)
    cells.push_back(static_cast<std::uint16_t>(0x8000 | code));
  for (const std::uint16_t cell : kanji_cells())
    cells.push_back(cell);
  auto reason = [&](std::uint16_t cell) -> std::string {
    const auto it = r.how.find(cell);
    if (it == r.how.end())
      return cell == 0x2121 ? "the ideographic space" : "JIS X 0208 has no character here";
    const std::string &how = it->second;
    return how.rfind("empty: ", 0) == 0 ? how.substr(7) : "a space, " + how;
  };
  std::size_t i = 0;
  while (i < cells.size()) {
    if (!get(r.im, cells[i]).blank()) {
      ++i;
      continue;
    }
    const std::string why = reason(cells[i]);
    std::size_t j = i + 1;
    while (j < cells.size() && cells[j] == cells[j - 1] + 1 && get(r.im, cells[j]).blank() &&
           reason(cells[j]) == why)
      ++j;
    std::string span = hex(cells[i], 4) + (j - i > 1 ? "-" + hex(cells[j - 1], 4) : "");
    span.resize(11, ' ');
    text += span + why + "\n";
    i = j;
  }
  return text;
}

std::string cells_of(const result &r) {
  std::string text =
      "# What each cell of a PC-98's character generator holds: the code the\n"
      "# character generator takes (00xxh the 8x8 one-byte set, 80xxh the 8x16 one,\n"
      "# JIS row and column for the others), then the character as Unicode, in the\n"
      "# order of JIS C 6226-1978 that the machine keeps. A cell marked 1983 holds\n"
      "# what JIS X 0208-1983 added, which the machines made since and emulators'\n"
      "# fonts hold and the 1978 ROM leaves empty. Rows 76h-77h are the\n"
      "# user-defined characters, which programs define while they run: they\n"
      "# hold no character of their own. A cell not named holds nothing.\n"
      "# Written by tools/make_font_image; do not edit.\n";
  for (const auto &[cell, c] : r.held) {
    const auto how = r.how.find(cell);
    const bool added =
        how != r.how.end() && how->second == std::string("empty: ") + added_1983_note;
    text += hex(cell, 4) + "  " + unicode_name(c) + (added ? "  1983" : "") + "\n";
  }
  return text;
}

void write_file(const char *path, const void *data, std::size_t size) {
  std::FILE *out = std::fopen(path, "wb");
  if (!out)
    fail(std::string(path) + ": " + std::strerror(errno));
  const bool written = std::fwrite(data, 1, size, out) == size;
  const int error = written ? 0 : errno;
  if (std::fclose(out) != 0 || !written)
    fail(std::string(path) + ": " + std::strerror(error ? error : errno));
}

fonts open_fonts(int count, char **paths) {
  fonts fs;
  std::vector<font> given;
  for (int i = 0; i < count; ++i)
    given.push_back(open_font(paths[i]));
  for (int id = 0; id < static_cast<int>(font_id::count); ++id) {
    const std::string name = font_file_of(static_cast<font_id>(id)).name;
    const font *found = nullptr;
    for (const font &f : given)
      if (f.name == name)
        found = &f;
    if (!found)
      fail(name + ": no such font among the arguments");
    fs.by_id.push_back(*found);
  }
  return fs;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: make_font_image IMAGE RECORD EMPTIES CELLS FONT...\n");
    return 2;
  }
  // The unified forms of the compatibility ideographs come from this
  // locale's transliteration, which the C library carries.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
    fail("the C.UTF-8 locale is not available");
  const fonts fs = open_fonts(argc - 5, argv + 5);
  const result r = make_image(fs);
  const std::string record = record_of(r);
  const std::string empties = empties_of(r);
  const std::string cells = cells_of(r);
  write_file(argv[1], r.im.data(), r.im.size());
  write_file(argv[2], record.data(), record.size());
  write_file(argv[3], empties.data(), empties.size());
  write_file(argv[4], cells.data(), cells.size());
  return 0;
}
