// The committed font image against the fonts it is made from and the
// record of where each cell comes from (fonts/sources.txt).
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "font/cell_table.h"
#include "font/character_generator.h"
#include "font/character_set.h"
#include "font/font_rom.h"
#include "font/hex.h"
#include "support/freetype_font.h"
#include "support/model.h"

namespace {

using dot_rows = std::vector<std::uint16_t>; // bit 15 the leftmost dot

// The glyph of code, placed in a cell of width by height dots by its bounding
// box and the font's ascent.
std::optional<dot_rows> glyph_of(const freetype_font &font, unsigned long code, int width,
                                 int height) {
  const FT_GlyphSlot slot = font.render(code);
  if (!slot)
    return std::nullopt;
  const int ascent = static_cast<int>(font.face->size->metrics.ascender >> 6);
  dot_rows rows(height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int gx = x - slot->bitmap_left;
      const int gy = y - (ascent - slot->bitmap_top);
      if (gx >= 0 && gy >= 0 && gx < static_cast<int>(slot->bitmap.width) &&
          gy < static_cast<int>(slot->bitmap.rows) && inked(slot->bitmap, gx, gy))
        rows[y] |= static_cast<std::uint16_t>(0x8000u >> x);
    }
  return rows;
}

// The font of the name, opened once for all the tests.
const freetype_font &font_named(const std::string &name) {
  static std::map<std::string, std::unique_ptr<freetype_font>> open;
  auto &f = open[name];
  if (!f) {
    const std::string path = name == "misaki_gothic"
                                 ? std::string(CGDOTS_MISAKI_FONT)
                                 : std::string(CGDOTS_X11_FONT_DIR) + "/" + name + ".pcf.gz";
    if (!std::filesystem::exists(path))
      throw std::runtime_error(path + " is not installed (fonts/README.md names its package)");
    f = std::make_unique<freetype_font>(path);
    if (!f->face)
      throw std::runtime_error(path + " cannot be read");
    if (!f->face->charmap)
      FT_Set_Charmap(f->face, f->face->charmaps[0]);
  }
  return *f;
}

// A cell as the character generator serves it.
struct served {
  int width, height;
  dot_rows rows;
  bool blank() const {
    for (auto r : rows)
      if (r)
        return false;
    return true;
  }
};

served serve(std::uint16_t code) {
  std::uint8_t record[34] = {};
  read_character_pattern(cgdots_font_image, code, record);
  served s{record[1] * 8, record[0] * 8, dot_rows(record[0] * 8)};
  for (int y = 0; y < s.height; ++y)
    s.rows[y] = static_cast<std::uint16_t>(
        record[1] == 2 ? record[2 + 2 * y] << 8 | record[3 + 2 * y] : record[2 + y] << 8);
  return s;
}

// One line of the record: the cell, then the font and character, or
// "drawn: ..." or "empty: ...".
struct recorded {
  std::string source; // a font's name, "drawn:" or "empty:"
  unsigned long code = 0;
  std::string text;
};

const std::map<std::uint16_t, recorded> &record() {
  static const std::map<std::uint16_t, recorded> cells = [] {
    std::map<std::uint16_t, recorded> read;
    std::ifstream in(CGDOTS_FONT_SOURCES);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string cell, source, code;
      if (line.size() < 6 || line[4] != ' ' || !(words >> cell >> source))
        continue;
      recorded r{source, 0, line.substr(6)};
      if (source != "drawn:" && source != "empty:" && words >> code)
        r.code = std::stoul(code.rfind("U+", 0) == 0 ? code.substr(2) : code, nullptr, 16);
      read[static_cast<std::uint16_t>(std::stoul(cell, nullptr, 16))] = r;
    }
    return read;
  }();
  return cells;
}

TEST(font_image, each_recorded_cell_is_the_glyph_of_its_source) {
  ASSERT_GT(record().size(), 1000u) << CGDOTS_FONT_SOURCES;
  for (const auto &[cell, r] : record()) {
    SCOPED_TRACE(hex(cell, 4) + "  " + r.text);
    const served s = serve(cell);
    if (r.source == "empty:") {
      EXPECT_TRUE(s.blank());
    } else if (r.source == "drawn:") {
      EXPECT_FALSE(s.blank());
    } else {
      const auto g = glyph_of(font_named(r.source), r.code, s.width, s.height);
      ASSERT_TRUE(g) << "not in the font";
      EXPECT_EQ(s.rows, *g);
    }
  }
}

TEST(font_image, every_other_kanji_cell_is_shinonomes_at_its_code) {
  const freetype_font &shinonome = font_named("shnmk16");
  int cells = 0;
  for (unsigned row = font_rom_first_row; row <= font_rom_last_row; ++row)
    for (unsigned column = JIS_FIRST_BYTE; column <= JIS_LAST_BYTE; ++column) {
      const auto cell = static_cast<std::uint16_t>(row << 8 | column);
      if (record().count(cell))
        continue;
      SCOPED_TRACE(hex(cell, 4));
      const auto g = glyph_of(shinonome, cell, 16, 16);
      const served s = serve(cell);
      if (g) {
        EXPECT_EQ(s.rows, *g);
        EXPECT_TRUE(!s.blank() || cell == 0x2121); // but the ideographic space
        ++cells;
      } else {
        EXPECT_TRUE(s.blank());
      }
    }
  EXPECT_GT(cells, 6700);
}

} // namespace

namespace {

// A cell's pattern, as served, is Shinonome's at code.
void expect_shinonome(std::uint16_t cell, unsigned long code) {
  const auto g = glyph_of(font_named("shnmk16"), code, 16, 16);
  ASSERT_TRUE(g) << hex(code, 4);
  EXPECT_EQ(serve(cell).rows, *g) << hex(cell, 4) << " should show " << hex(code, 4);
}

void expect_empty(unsigned first, unsigned last) {
  for (unsigned cell = first; cell <= last; ++cell)
    EXPECT_TRUE(serve(static_cast<std::uint16_t>(cell)).blank()) << hex(cell, 4);
}

TEST(font_image, holds_the_kanji_in_the_1978_order) {
  // The pairs that JIS X 0208:1983 exchanged between its two levels.
  const std::pair<std::uint16_t, std::uint16_t> exchanged[] = {
      {0x3033, 0x724D}, {0x3229, 0x7274}, {0x3342, 0x695A}, {0x3349, 0x5978}, {0x3376, 0x635E},
      {0x3443, 0x5E75}, {0x3452, 0x6B5D}, {0x375B, 0x7074}, {0x395C, 0x6268}, {0x3C49, 0x6922},
      {0x3F59, 0x7057}, {0x4128, 0x6C4D}, {0x445B, 0x5464}, {0x4557, 0x626A}, {0x456E, 0x5B6D},
      {0x4573, 0x5E39}, {0x4676, 0x6D6E}, {0x4768, 0x6A24}, {0x4930, 0x5B58}, {0x4B79, 0x5056},
      {0x4C79, 0x692E}, {0x4F36, 0x6446}};
  for (const auto &[level1, level2] : exchanged) {
    expect_shinonome(level1, level2);
    expect_shinonome(level2, level1);
  }
  // The four that 1983 moved to row 74h, in their places.
  expect_shinonome(0x3646, 0x7421);
  expect_shinonome(0x4B6A, 0x7422);
  expect_shinonome(0x4D5A, 0x7423);
  expect_shinonome(0x6076, 0x7424);
  // What 1983 added.
  expect_empty(0x222F, 0x227E);
  expect_empty(0x2821, 0x287E);
  expect_empty(0x7421, 0x747E);
  // The 1978 symbols of row 22h and a kanji that did not move.
  expect_shinonome(0x222E, 0x222E);
  expect_shinonome(0x3021, 0x3021);
}

} // namespace

namespace {

// The one character that two bytes are in a character set.
std::optional<char32_t> unicode_of(const char *charset, unsigned first, unsigned second) {
  char in[2] = {static_cast<char>(first), static_cast<char>(second)};
  unsigned char out[8];
  char *in_next = in, *out_next = reinterpret_cast<char *>(out);
  std::size_t in_left = 2, out_left = sizeof out;
  const iconv_t cd = iconv_open("UCS-4BE", charset);
  const bool ok = iconv(cd, &in_next, &in_left, &out_next, &out_left) == 0 && out_left == 4;
  iconv_close(cd);
  if (!ok)
    return std::nullopt;
  return static_cast<char32_t>(out[0] << 24 | out[1] << 16 | out[2] << 8 | out[3]);
}

// The Shift_JIS pairs of NEC's rows: its special characters (row 2Dh) and
// its selection of IBM's extension kanji (rows 79h-7Ch).
std::vector<std::string> necs_pairs() {
  std::vector<std::string> pairs;
  for (const unsigned lead : {0x87u, 0xEDu, 0xEEu})
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
      if (trail != 0x7F && (lead != 0x87 || trail <= 0x9E))
        pairs.push_back({static_cast<char>(lead), static_cast<char>(trail)});
  return pairs;
}

TEST(font_image, holds_necs_rows_as_code_page_932_has_them) {
  // Of Debian's bitmap fonts only GNU Unifont, which is GPL, has these.
  const std::u32string in_no_free_font = U"仼僴凬﨎坙峵櫢蠇﨣﨧﨨﨩髙";
  int characters = 0;
  for (const std::string &pair : necs_pairs()) {
    const std::uint16_t cell = model_codes(pair).at(0);
    const auto u = unicode_of("CP932", static_cast<unsigned char>(pair[0]),
                              static_cast<unsigned char>(pair[1]));
    const recorded &r = record().at(cell);
    SCOPED_TRACE(hex(cell, 4) + "  " + r.text);
    if (!u || in_no_free_font.find(*u) != std::u32string::npos) {
      EXPECT_EQ(r.source, "empty:");
      EXPECT_TRUE(serve(cell).blank());
      continue;
    }
    ++characters;
    EXPECT_FALSE(serve(cell).blank());
    // The record names the character, or the font's code and then it.
    const std::string name = "U+" + hex(*u, 4);
    if (r.source == "f16")
      EXPECT_EQ(r.code, *u);
    else
      EXPECT_TRUE(r.text.find("(" + name) != std::string::npos ||
                  r.text.find("unified form of " + name) != std::string::npos);
  }
  EXPECT_EQ(characters, 83 + 374 - 13);
}

} // namespace

namespace {

// Drawn pieces join the fonts' own: each piece a font has, drawn, is the
// font's piece.
TEST(font_image, draws_box_pieces_as_the_fonts_draw_theirs) {
  // Shinonome's 16x16 pieces are the ones JIS X 0208 has in row 28h.
  const freetype_font &shinonome = font_named("shnmk16");
  int pieces = 0;
  for (unsigned column = 0x21; column <= 0x40; ++column) {
    const auto u = unicode_of("EUC-JP", 0xA8, column | 0x80);
    ASSERT_TRUE(u && *u >= 0x2500 && *u <= 0x254B) << hex(column, 4);
    const auto cell = static_cast<std::uint16_t>(0x2C24 + (*u - 0x2500));
    EXPECT_EQ(serve(cell).rows, *glyph_of(shinonome, 0x2800 | column, 16, 16)) << hex(cell, 4);
    ++pieces;
  }
  EXPECT_EQ(pieces, 32);
  // The 8x16 one-byte set's light pieces come from Shinonome's 8x16 font.
  const std::pair<std::uint16_t, char32_t> one_byte[] = {
      {0x808F, 0x253C}, {0x8090, 0x2534}, {0x8091, 0x252C}, {0x8092, 0x2524},
      {0x8093, 0x251C}, {0x8095, 0x2500}, {0x8096, 0x2502}, {0x8098, 0x250C},
      {0x8099, 0x2510}, {0x809A, 0x2514}, {0x809B, 0x2518}};
  for (const auto &[code, u] : one_byte)
    EXPECT_EQ(serve(static_cast<std::uint16_t>(0x2B24 + (u - 0x2500))).rows, serve(code).rows)
        << hex(code, 4);
}

// A voiced kana is its base kana below the mark, which keeps to the top
// right corner.
TEST(font_image, draws_the_voiced_kana_from_their_base_kana) {
  const freetype_font &kana = font_named("shnm8x16r");
  for (unsigned cell = 0x2A65; cell <= 0x2A7E; ++cell) {
    const recorded &r = record().at(static_cast<std::uint16_t>(cell));
    SCOPED_TRACE(hex(cell, 4) + "  " + r.text);
    std::istringstream words(r.text.substr(r.text.find("shnm8x16r ") + 10));
    std::string base;
    ASSERT_TRUE(words >> base);
    const auto g = glyph_of(kana, std::stoul(base, nullptr, 16), 8, 16);
    ASSERT_TRUE(g);
    const served s = serve(static_cast<std::uint16_t>(cell));
    EXPECT_NE(s.rows, *g);
    for (int y = 0; y < 16; ++y)
      EXPECT_EQ(s.rows[y] & (y < 4 ? 0xF000 : 0xFFFF), (*g)[y] & (y < 4 ? 0xF000 : 0xFFFF)) << y;
  }
}

TEST(font_image, leaves_empty_what_the_machine_leaves_empty) {
  expect_empty(0x2B21, 0x2B21);
  expect_empty(0x2C21, 0x2C23);
  expect_empty(0x2C70, 0x2C7E);
  expect_empty(0x7C6F, 0x7C70);
  for (unsigned high : {0x00u, 0x80u})
    for (unsigned low : {0x00u, 0x7Fu, 0xA0u, 0xF8u, 0xF9u, 0xFAu, 0xFBu, 0xFDu, 0xFEu, 0xFFu})
      expect_empty(high << 8 | low, high << 8 | low);
}

} // namespace

namespace {

// Where the 8x16 one-byte set differs from JIS X 0201 on a PC-98, and where
// the half-width row keeps to it.
TEST(font_image, draws_a_broken_bar_and_a_tilde_at_7Ch_and_7Eh) {
  const freetype_font &latin1 = font_named("shnm8x16a");
  const freetype_font &jis = font_named("shnm8x16r");
  EXPECT_EQ(serve(0x807C).rows, *glyph_of(latin1, 0xA6, 8, 16));
  EXPECT_EQ(serve(0x807E).rows, *glyph_of(latin1, 0x7E, 8, 16));
  EXPECT_EQ(serve(0x297C).rows, *glyph_of(jis, 0x7C, 8, 16));
  EXPECT_EQ(serve(0x297E).rows, *glyph_of(jis, 0x7E, 8, 16)); // the overline
  EXPECT_NE(serve(0x807C).rows, serve(0x297C).rows);
  EXPECT_NE(serve(0x807E).rows, serve(0x297E).rows);
}

} // namespace

namespace {

// The full-width form of a character, as misaki draws the 8x8 set.
std::optional<char32_t> fullwidth_form(char32_t c) {
  if (c >= 0x21 && c <= 0x7E)
    return c + 0xFEE0;
  if (c == 0xA5)
    return 0xFFE5;
  if (c == 0xA6)
    return 0xFFE4;
  return std::nullopt;
}

// The table of cells (fonts/cells.txt) and both one-byte sets, code by code:
// the two sets hold the same character, each draws it as its font draws
// that character and unlike any other code of the set, and a cell is blank
// exactly where it holds nothing or the space.
TEST(font_image, draws_each_one_byte_code_as_the_table_names_it) {
  std::ifstream in(CGDOTS_CELL_TABLE);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  cell_characters table;
  ASSERT_FALSE(read_cell_table(text, table)) << CGDOTS_CELL_TABLE;
  const freetype_font &misaki = font_named("misaki_gothic");
  const freetype_font &latin1 = font_named("shnm8x16a");
  const freetype_font &jis_x0201 = font_named("shnm8x16r");
  int small_drawn = 0, large_drawn = 0;
  std::map<dot_rows, unsigned> small_seen, large_seen;
  for (unsigned code = 0; code < 0x100; ++code) {
    const char32_t c = table[code];
    SCOPED_TRACE(hex(code, 4) + "  U+" + hex(c, 4));
    EXPECT_EQ(table[0x8000 | code], c);
    const served small = serve(static_cast<std::uint16_t>(code));
    const served large = serve(static_cast<std::uint16_t>(0x8000 | code));
    EXPECT_EQ(small.blank(), c == 0 || c == U' ');
    EXPECT_EQ(large.blank(), c == 0 || c == U' ');
    if (c && c != U' ') {
      const auto small_first = small_seen.emplace(small.rows, code).first->second;
      const auto large_first = large_seen.emplace(large.rows, code).first->second;
      EXPECT_EQ(small_first, code) << "8x8: looks like " << hex(small_first, 4);
      EXPECT_EQ(large_first, code) << "8x16: looks like " << hex(large_first, 4);
    }
    if (const auto wide = fullwidth_form(c)) {
      EXPECT_EQ(small.rows, glyph_of(misaki, *wide, 8, 8));
      ++small_drawn;
    }
    std::optional<dot_rows> g;
    if (c > 0x20 && c <= 0xFF)
      g = glyph_of(latin1, c, 8, 16);
    else if (c >= 0xFF61 && c <= 0xFF9F)
      g = glyph_of(jis_x0201, c - 0xFF61 + 0xA1, 8, 16);
    if (g) {
      EXPECT_EQ(large.rows, *g);
      ++large_drawn;
    }
  }
  // Codes 21h-7Eh (the yen sign and the broken bar among them) and the
  // backslash at FCh; in the 8x16 set the 63 katakana too.
  EXPECT_EQ(small_drawn, 95);
  EXPECT_EQ(large_drawn, 95 + 63);
}

} // namespace
