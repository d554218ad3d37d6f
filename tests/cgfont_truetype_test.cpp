// cgfont convert --to ttf and woff2: the outline of a glyph's dots, the font
// rendered by FreeType, and the WOFF2 drawn by headless Chromium.
#include <ft2build.h>
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "cgfont/font_glyphs.h"
#include "font/cell_table.h"
#include "font/truetype/outline.h"
#include "font/truetype/truetype.h"
#include "font/truetype/woff2.h"
#include "support/cgfont_support.h"
#include "support/freetype_font.h"

namespace {

// --- outlines -----------------------------------------------------------

font_glyph glyph_of(const std::vector<std::string> &dots) {
  font_glyph g{U'x', static_cast<int>(dots[0].size()), static_cast<int>(dots.size()), {}};
  for (std::size_t y = 0; y < dots.size(); ++y)
    for (std::size_t x = 0; x < dots[y].size(); ++x)
      if (dots[y][x] == '#')
        g.rows[y] |= static_cast<std::uint16_t>(0x8000 >> x);
  return g;
}

using contour = std::vector<std::pair<int, int>>;

// The contours, each begun at its least point, in order: the same outline
// whatever corner the writer began each one at.
std::vector<contour> canonical(const std::vector<std::vector<grid_point>> &contours) {
  std::vector<contour> all;
  for (const auto &c : contours) {
    contour points;
    for (const grid_point p : c)
      points.emplace_back(p.x, p.y);
    std::rotate(points.begin(), std::min_element(points.begin(), points.end()), points.end());
    all.push_back(points);
  }
  std::sort(all.begin(), all.end());
  return all;
}

struct outline_case {
  const char *what;
  std::vector<std::string> dots; // top to bottom
  std::vector<contour> contours; // x from the left, y up from the bottom; clockwise
};

TEST(truetype_outline, draws_the_union_of_the_dots_with_a_point_at_each_turn) {
  const outline_case cases[] = {
      {"a row of dots is one rectangle", {"###"}, {{{0, 0}, {0, 1}, {3, 1}, {3, 0}}}},
      {"an L turns at six corners",
       {"#..", "#..", "###"},
       {{{0, 0}, {0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}}}},
      {"a ring is an outer contour clockwise and a hole the other way round",
       {"###", "#.#", "###"},
       {{{0, 0}, {0, 3}, {3, 3}, {3, 0}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
      {"dots that meet at a corner are one contour, through the corner twice",
       {"#.", ".#"},
       {{{0, 1}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {1, 0}, {1, 1}}}},
      {"a hole whose every corner is a saddle",
       {".#.", "#.#", ".#."},
       {{{0, 1},
         {0, 2},
         {1, 2},
         {1, 3},
         {2, 3},
         {2, 2},
         {3, 2},
         {3, 1},
         {2, 1},
         {2, 0},
         {1, 0},
         {1, 1}},
        {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
      {"a staircase",
       {"##.", ".##"},
       {{{0, 1}, {0, 2}, {2, 2}, {2, 1}, {3, 1}, {3, 0}, {1, 0}, {1, 1}}}},
      {"two strokes apart are two contours",
       {"#.#"},
       {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{2, 0}, {2, 1}, {3, 1}, {3, 0}}}},
      {"a blank cell has no contour", {"..", ".."}, {}},
  };
  for (const outline_case &c : cases)
    EXPECT_EQ(canonical(outline_of(glyph_of(c.dots))), c.contours) << c.what;
}

// --- the glyphs of every font ---------------------------------------------

// Every printable ASCII character has a glyph in every font: the 8x8 set
// holds no U+007C (its 7Ch is the broken bar), so its font reaches 7Ch's
// glyph from it; the 16-dot fonts take | from row 29h, which holds it.
TEST(font_glyphs, give_every_printable_ascii_character_a_glyph) {
  const font_image image = image_of(crafted_font_image());
  const auto find = [](const std::vector<font_glyph> &glyphs, char32_t c) {
    return std::find_if(glyphs.begin(), glyphs.end(), [&](const font_glyph &g) {
      return g.code == c || std::find(g.also.begin(), g.also.end(), c) != g.also.end();
    });
  };
  const struct {
    const char *what;
    std::vector<font_glyph> glyphs;
    std::uint16_t bar_from;
  } fonts[] = {{"16 dots", sixteen_dot_glyphs(image, false), 0x297C},
               {"16 dots, wide ambiguous", sixteen_dot_glyphs(image, true), 0x297C},
               {"8x8", eight_dot_glyphs(image), 0x007C}};
  for (const auto &font : fonts) {
    for (char32_t c = 0x20; c <= 0x7E; ++c)
      EXPECT_NE(find(font.glyphs, c), font.glyphs.end())
          << font.what << ": U+" << std::hex << static_cast<unsigned>(c);
    const auto bar = find(font.glyphs, U'|');
    ASSERT_NE(bar, font.glyphs.end()) << font.what;
    EXPECT_EQ(bar->rows, cell_dots_of(image, font.bar_from).rows) << font.what;
    EXPECT_TRUE(
        std::is_sorted(font.glyphs.begin(), font.glyphs.end(),
                       [](const font_glyph &a, const font_glyph &b) { return a.code < b.code; }))
        << font.what;
  }
}

// --- FreeType ------------------------------------------------------------

// The glyph of c as FreeType renders it in a cell of scale dots per dot: its
// advance, then its rows from the cell's top, 14 dots above the baseline; ""
// where there is none.
std::string cell_of(const freetype_font &font, char32_t c, int scale, FT_Int32 flags = 0) {
  const FT_GlyphSlot slot = font.render(c, flags);
  if (!slot)
    return "";
  const int width = static_cast<int>(slot->advance.x >> 6), height = 16 * scale;
  std::vector<std::string> rows(height, std::string(width, '.'));
  for (int y = 0; y < static_cast<int>(slot->bitmap.rows); ++y)
    for (int x = 0; x < static_cast<int>(slot->bitmap.width); ++x) {
      const int row = 14 * scale - slot->bitmap_top + y, column = slot->bitmap_left + x;
      const bool ink = inked(slot->bitmap, x, y);
      if (ink && (row < 0 || row >= height || column < 0 || column >= width))
        return "ink outside the cell";
      if (ink)
        rows[row][column] = '#';
    }
  std::string text = std::to_string(width) + "\n";
  for (const std::string &row : rows)
    text += row + "\n";
  return text;
}

// Whether the font has a name record of the id, the copyright's or the
// licence's.
bool has_name_record(FT_Face face, FT_UShort id) {
  for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face); ++i)
    if (FT_SfntName name; FT_Get_Sfnt_Name(face, i, &name) == 0 && name.name_id == id)
      return true;
  return false;
}

std::string cell_text(const font_glyph &g, int scale) {
  std::string text = std::to_string(g.width * scale) + "\n";
  for (int y = 0; y < 16 * scale; ++y) {
    for (int x = 0; x < g.width * scale; ++x)
      text += g.dot(x / scale, y / scale) ? '#' : '.';
    text += '\n';
  }
  return text;
}

using cgfont_truetype = cgfont_folder;

// Every glyph of the built-in image's font at 16 pixels per em is its dots,
// both in the embedded strike, which FreeType takes at that size by default,
// and in the outlines.
TEST_F(cgfont_truetype, renders_every_glyph_as_its_dots_in_freetype) {
  const program_result r = cgfont({"convert", "-o", "pc98.ttf", "--to", "ttf"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  freetype_font font((dir / "pc98.ttf").string(), 16);
  ASSERT_NE(font.face, nullptr);
  ASSERT_EQ(font.face->num_fixed_sizes, 1);
  EXPECT_EQ(font.face->available_sizes[0].y_ppem, 16 << 6);
  const std::vector<font_glyph> glyphs = sixteen_dot_glyphs(builtin_font_image(), false);
  EXPECT_EQ(static_cast<std::size_t>(font.face->num_glyphs), glyphs.size() + 1); // and .notdef
  const struct {
    const char *what;
    FT_Int32 flags;
    FT_Glyph_Format loaded;
  } ways[] = {{"the strike", FT_LOAD_DEFAULT, FT_GLYPH_FORMAT_BITMAP},
              {"the outlines", FT_LOAD_NO_BITMAP, FT_GLYPH_FORMAT_OUTLINE}};
  for (const auto &way : ways) {
    ASSERT_EQ(FT_Load_Char(font.face, U'A', way.flags), 0);
    EXPECT_EQ(font.face->glyph->format, way.loaded) << way.what;
    std::size_t wrong = 0;
    for (const font_glyph &g : glyphs)
      if (const std::string shown = cell_of(font, g.code, 1, way.flags);
          shown != cell_text(g, 1) && ++wrong < 5)
        ADD_FAILURE() << way.what << ", " << std::hex << static_cast<unsigned>(g.code) << ":\n"
                      << shown << "instead of\n"
                      << cell_text(g, 1);
    EXPECT_EQ(wrong, 0u) << way.what;
  }
}

// Every cell of an image with ink in every served byte is a glyph of the
// TrueType and WOFF2 fonts, drawn dot for dot at 16 pixels per em: at its
// character where it is that character's cell, else at its private code
// point (2A7Eh's ポ at U+F2A7E, the 8x8 set's A at U+F0041, at the top of its
// cell). And the BDF: every cell that a font of 16 dots holds.
TEST_F(cgfont_truetype, holds_every_cell_of_an_image_inked_everywhere) {
  const font_image image = image_of(crafted);
  const std::vector<font_glyph> glyphs = sixteen_dot_glyphs(image, false);
  std::map<std::uint16_t, char32_t> reached; // cell to the code point of its glyph
  for (const cell_set set : all_sets())
    for (const std::uint16_t code : codes_of(set)) {
      const char32_t c = held_character(code);
      const bool chosen = c && std::none_of(glyphs.begin(), glyphs.end(), [&](const font_glyph &g) {
                            return g.code == private_code_point(code);
                          });
      reached[code] = chosen ? c : private_code_point(code);
    }
  EXPECT_EQ(reached[0x2A7E], U'\U000F2A7E');
  EXPECT_EQ(reached[0x0041], U'\U000F0041');
  EXPECT_EQ(reached[0x8041], U'A');
  for (const char *to : {"ttf", "woff2", "bdf"}) {
    const std::string name = std::string("c.") + to;
    ASSERT_EQ(convert_crafted(name, to, false).status, 0) << to;
    freetype_font font((dir / name).string(), std::string(to) == "bdf" ? 0 : 16);
    ASSERT_NE(font.face, nullptr) << to;
    std::size_t wrong = 0;
    for (const auto &[code, c] : reached) {
      const cell_dots p = cell_dots_of(image, code);
      if (const std::string shown = cell_of(font, c, 1);
          shown != cell_text({c, p.width, p.height, p.rows}, 1) && ++wrong < 5)
        ADD_FAILURE() << to << ": " << std::hex << code << " at U+" << static_cast<unsigned>(c)
                      << ":\n"
                      << shown;
    }
    EXPECT_EQ(wrong, 0u) << to;
  }
}

// A dump with JIS X 0208-1983's additions, which the 1978 ROM leaves blank,
// gives fonts that hold them at their characters: ∀ at 224Fh, ⇒ at 224Dh, ♪ at
// 2276h, ◯ at 227Eh, 熙 at 7426h.
TEST_F(cgfont_truetype, holds_the_1983_additions_that_a_dump_draws) {
  font_image image = builtin_font_image();
  const std::vector<std::pair<char32_t, std::uint16_t>> added = {
      {U'∀', 0x224F}, {U'⇒', 0x224D}, {U'♪', 0x2276}, {U'◯', 0x227E}, {U'熙', 0x7426}};
  for (const auto &[c, code] : added)
    put_cell_dots(image, code, cell_dots_of(image_of(crafted), code));
  file("later.rom", std::string(image.bytes.begin(), image.bytes.end()));
  for (const char *to : {"ttf", "woff2", "bdf"}) {
    const std::string name = std::string("later.") + to;
    ASSERT_EQ(cgfont({"convert", "later.rom", "-o", name, "--to", to}).status, 0) << to;
    freetype_font font((dir / name).string(), std::string(to) == "bdf" ? 0 : 16);
    ASSERT_NE(font.face, nullptr) << to;
    for (const auto &[c, code] : added) {
      const cell_dots p = cell_dots_of(image, code);
      EXPECT_EQ(cell_of(font, c, 1), cell_text({c, p.width, p.height, p.rows}, 1))
          << to << ": " << std::hex << code;
    }
  }
}

// Text from a JIS-mapping decoder (EUC-JP, glibc's SHIFT_JIS) asks for 〜 and
// − where code page 932 gives ～ and －: both reach one glyph in the TrueType
// font, and the same dots in the BDF, which writes the glyph twice.
TEST_F(cgfont_truetype, reaches_one_glyph_from_both_forms_of_a_character) {
  ASSERT_EQ(cgfont({"convert", "-o", "pc98.ttf", "--to", "ttf"}).status, 0);
  ASSERT_EQ(cgfont({"convert", "-o", "pc98.bdf", "--to", "bdf"}).status, 0);
  freetype_font ttf((dir / "pc98.ttf").string(), 16), bdf((dir / "pc98.bdf").string());
  ASSERT_NE(ttf.face, nullptr);
  ASSERT_NE(bdf.face, nullptr);
  const std::pair<char32_t, char32_t> forms[] = {{U'～', U'〜'}, {U'－', U'−'}, {U'∥', U'‖'},
                                                 {U'―', U'—'},   {U'￠', U'¢'}, {U'￡', U'£'},
                                                 {U'￢', U'¬'}};
  for (const auto &[code_page_932, jis] : forms) {
    const FT_UInt glyph = FT_Get_Char_Index(ttf.face, code_page_932);
    EXPECT_NE(glyph, 0u) << std::hex << static_cast<unsigned>(code_page_932);
    EXPECT_EQ(FT_Get_Char_Index(ttf.face, jis), glyph) << std::hex << static_cast<unsigned>(jis);
    EXPECT_NE(cell_of(bdf, jis, 1), "") << std::hex << static_cast<unsigned>(jis);
    EXPECT_EQ(cell_of(bdf, jis, 1), cell_of(bdf, code_page_932, 1))
        << std::hex << static_cast<unsigned>(jis);
  }
}

// Cells that a wrong choice of cell or a wrong outline gets wrong, at 16 and
// 32 pixels per em: 鰺 in the 1978 order, NEC's row 13, an IBM extension
// kanji, a half-width katakana, a box piece of each width (16 dots wide from
// row 28h, which the crafted image inks as a 1983-order font does), the 8x16
// set's ¥, from a crafted image, whose file's name names the font.
TEST_F(cgfont_truetype, draws_each_kind_of_cell_at_each_multiple) {
  const font_image image = image_of(crafted);
  for (const bool wide : {false, true}) {
    const program_result r = convert_crafted("c.ttf", "ttf", wide);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::pair<char32_t, std::uint16_t>> cells = {
        {U'鰺', 0x3033},
        {U'①', 0x2D21},
        {U'纊', 0x7921},
        {U'ｱ', 0x80B1},
        {U'─', static_cast<std::uint16_t>(wide ? 0x2821 : 0x8095)},
        {U'¥', 0x805C}};
    for (const int scale : {1, 2}) {
      freetype_font font((dir / "c.ttf").string(), 16 * scale);
      ASSERT_NE(font.face, nullptr);
      EXPECT_STREQ(font.face->family_name, wide ? "crafted Wide" : "crafted");
      // The built-in image's notices are not this image's.
      EXPECT_FALSE(has_name_record(font.face, TT_NAME_ID_COPYRIGHT));
      EXPECT_FALSE(has_name_record(font.face, TT_NAME_ID_LICENSE));
      for (const auto &[c, code] : cells) {
        const cell_dots p = cell_dots_of(image, code);
        EXPECT_EQ(cell_of(font, c, scale), cell_text({c, p.width, p.height, p.rows}, scale))
            << std::hex << static_cast<unsigned>(c) << " from " << code << " at " << std::dec
            << 16 * scale << " pixels";
      }
    }
  }
}

TEST_F(cgfont_truetype, takes_a_family_name_and_refuses_it_elsewhere) {
  ASSERT_EQ(cgfont({"convert", "-o", "n.ttf", "--to", "ttf", "--name", "My PC"}).status, 0);
  freetype_font font((dir / "n.ttf").string(), 16);
  ASSERT_NE(font.face, nullptr);
  EXPECT_STREQ(font.face->family_name, "My PC");
  EXPECT_STREQ(font.face->style_name, "Regular");
  EXPECT_TRUE(has_name_record(font.face, TT_NAME_ID_COPYRIGHT));
  EXPECT_TRUE(has_name_record(font.face, TT_NAME_ID_LICENSE));
  // A font from a BDF is named for it.
  ASSERT_EQ(cgfont({"convert", "-o", "edited.bdf", "--to", "bdf"}).status, 0);
  ASSERT_EQ(cgfont({"convert", "--bdf", "edited.bdf", "-o", "e.ttf", "--to", "ttf"}).status, 0);
  freetype_font edited((dir / "e.ttf").string(), 16);
  ASSERT_NE(edited.face, nullptr);
  EXPECT_STREQ(edited.face->family_name, "edited");
  const struct {
    std::vector<std::string> args;
    const char *error;
  } refused[] = {{{"convert", "-o", "r.bdf", "--to", "rom", "--name", "x"},
                  "cgfont: --name: only with --to bdf, ttf, woff2 or fontx2: a dump or a BMP "
                  "holds no name"},
                 {{"convert", "-o", "r.ttf", "--to", "ttf", "--name", ""},
                  "cgfont: --name: the family name is empty"},
                 // Shift_JIS, not UTF-8: the name table would hold other characters.
                 {{"convert", "-o", "r.ttf", "--to", "ttf", "--name", "PC\x82\x58\x82\x57"},
                  "cgfont: --name: not UTF-8 at byte 3"}};
  for (const auto &[args, error] : refused) {
    const program_result r = cgfont(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), error);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "r.bdf"));
  EXPECT_FALSE(std::filesystem::exists(dir / "r.ttf"));
}

// --- a font cut to a text -------------------------------------------------

// The font of a text holds the glyph of each of its characters, the space and
// .notdef, and no other; each glyph as the whole font draws it. Both formats,
// read by FreeType (which reads WOFF2 through brotli).
TEST_F(cgfont_truetype, cuts_a_font_to_the_characters_of_a_text) {
  file("page.txt", "\xEF\xBB\xBF"                        // a byte order mark, which no page draws
                   "PC-98\t\xE3\x81\x82\xE6\xBC\xA2\r\n" // PC-98, a tab, あ漢, CR LF
                   "\xE9\xB0\xBA\xE3\x81\x82PP\n"        // 鰺あPP
                   "\xC2\xA2");                          // ¢, which reaches the glyph of ￠
  const std::u32string kept = U" -89CP\u00A2\u3042\u6F22\u9C3A";
  std::map<char32_t, font_glyph> glyphs;
  for (const font_glyph &g : sixteen_dot_glyphs(builtin_font_image(), false)) {
    glyphs.emplace(g.code, g);
    for (const char32_t c : g.also)
      glyphs.emplace(c, g);
  }
  for (const char *to : {"ttf", "woff2"}) {
    const std::string name = std::string("page.") + to;
    const program_result r = cgfont({"convert", "-o", name, "--to", to, "--text", "page.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << to;
    freetype_font font((dir / name).string(), 16);
    ASSERT_NE(font.face, nullptr) << to;
    EXPECT_EQ(font.face->num_glyphs, static_cast<FT_Long>(kept.size() + 1)) << to;
    for (const char32_t c : kept)
      EXPECT_EQ(cell_of(font, c, 1, FT_LOAD_NO_BITMAP), cell_text(glyphs.at(c), 1))
          << to << " U+" << std::hex << static_cast<unsigned>(c);
    for (const char32_t c : {U'A', U'\u3044', U'\t'})
      EXPECT_EQ(FT_Get_Char_Index(font.face, c), 0u)
          << to << " U+" << std::hex << static_cast<unsigned>(c);
  }
}

TEST_F(cgfont_truetype, names_the_characters_of_a_text_it_has_no_glyph_for) {
  file("page.txt", "A\xC3\xA9\xF0\x9F\x98\x80\xC3\xA9"); // Aé😀é
  const program_result r =
      cgfont({"convert", "-o", "page.ttf", "--to", "ttf", "--text", "page.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "cgfont: page.txt: the font has no glyph for 2 of its characters: U+00E9, "
                   "U+1F600\n");
  freetype_font font((dir / "page.ttf").string(), 16);
  ASSERT_NE(font.face, nullptr);
  EXPECT_EQ(font.face->num_glyphs, 3); // .notdef, the space and A
}

// A text that is not UTF-8 is refused where it goes wrong, and no font is
// written; so is a text that cannot be read, and --text with a format that
// has no use for it.
TEST_F(cgfont_truetype, refuses_a_text_it_cannot_read_as_utf8) {
  const struct {
    const char *what, *text, *error;
  } cases[] = {
      {"a byte that only continues a character", "ab\x80", "not UTF-8 at byte 3"},
      {"a sequence longer than it need be", "\xC0\xAF", "not UTF-8 at byte 1"},
      {"three bytes for what two hold", "a\xE0\x9F\xBF", "not UTF-8 at byte 2"},
      {"a surrogate", "\xED\xA0\x80", "not UTF-8 at byte 1"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "not UTF-8 at byte 1"},
      {"a sequence cut short by the end", "ab\xE3\x81", "not UTF-8 at byte 3"},
      {"a sequence cut short by another character",
       "\xE3\x81"
       "a",
       "not UTF-8 at byte 1"},
  };
  for (const auto &c : cases) {
    file("bad.txt", c.text);
    const program_result r =
        cgfont({"convert", "-o", "bad.ttf", "--to", "ttf", "--text", "bad.txt"});
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_EQ(r.err, std::string("cgfont: bad.txt: ") + c.error + "\n") << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.ttf")) << c.what;
  }
  const program_result missing =
      cgfont({"convert", "-o", "m.woff2", "--to", "woff2", "--text", "missing.txt"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "cgfont: missing.txt: No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "m.woff2"));
  file("page.txt", "A");
  const program_result bdf =
      cgfont({"convert", "-o", "p.bdf", "--to", "bdf", "--text", "page.txt"});
  EXPECT_EQ(bdf.status, 2);
  EXPECT_EQ(bdf.err.substr(0, bdf.err.find('\n')), "cgfont: --text: only with --to ttf or woff2");
  EXPECT_FALSE(std::filesystem::exists(dir / "p.bdf"));
}

// --- the WOFF2 compressor ------------------------------------------------

// The woff2 library writes on standard error while it works, so standard
// error goes elsewhere meanwhile: it must come back when the compressor
// succeeds and when it fails, with no descriptor left open, and the library's
// own lines must not reach it.
TEST(woff2_compressor, gives_standard_error_back_on_every_path) {
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() / ("woff2_stderr_" + std::to_string(::getpid()));
  const int logged = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(logged, 0);
  const int kept = ::dup(STDERR_FILENO);
  ASSERT_GE(kept, 0);
  ::dup2(logged, STDERR_FILENO);
  ::close(logged);
  const std::vector<unsigned char> font =
      truetype_font({{U'A', 8, 16, {0, 0x8000}}}, 2, {"Tiny", "", ""}, truetype_strike::without);
  const struct {
    const char *what;
    std::vector<unsigned char> truetype;
    bool fails;
  } paths[] = {
      {"a font it compresses", font, false},
      {"bytes that are no font", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, true}};
  std::string expected;
  for (const auto &path : paths) {
    const int next_before = ::dup(0);
    ::close(next_before);
    std::vector<unsigned char> woff2;
    const failure failed = woff2_of(path.truetype, woff2);
    EXPECT_EQ(static_cast<bool>(failed), path.fails) << path.what;
    const int next_after = ::dup(0);
    ::close(next_after);
    EXPECT_EQ(next_after, next_before) << path.what << ": a descriptor left open";
    const std::string line = std::string("after ") + path.what + "\n";
    EXPECT_EQ(::write(STDERR_FILENO, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    expected += line;
  }
  ::dup2(kept, STDERR_FILENO);
  ::close(kept);
  EXPECT_EQ(read_all(log), expected);
  std::filesystem::remove(log);
}

// --- Chromium ------------------------------------------------------------

// Two lines of text in the built-in image's WOFF2 at 16 px, whole and cut to
// those lines, as headless Chromium draws them: the @font-face loads, and the
// screenshot holds exactly the dots of each character, side by side on a
// white page, the second line 16 pixels below the first, as the font's ascent
// and descent space them.
TEST_F(cgfont_truetype, draws_dot_for_dot_in_chromium) {
  const program_result made = cgfont({"convert", "-o", "pc98.woff2", "--to", "woff2"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  const std::u32string lines[] = {U"PC-98 鰺①纊ｱ─━¥|~", U"あア漢字 [cgdots]"};
  std::string text;
  for (const std::u32string &line : lines) {
    for (const char32_t c : line)
      text += utf8(c);
    text += '\n';
  }
  // And the font cut to this text, which must draw the same.
  file("page.txt", text);
  const program_result cut =
      cgfont({"convert", "-o", "page.woff2", "--to", "woff2", "--text", "page.txt"});
  ASSERT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(cut.err, "");
  for (const std::string font_name : {"pc98.woff2", "page.woff2"}) {
    SCOPED_TRACE(font_name);
    file("page.html", "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>\n"
                      "@font-face { font-family: PC98; src: url(" +
                          font_name +
                          ") format(\"woff2\"); }\n"
                          "html, body { margin: 0; background: #fff; }\n"
                          "p { margin: 0; font: 16px PC98; color: #000; white-space: pre; }\n"
                          "</style></head><body><p>" +
                          text +
                          "</p><script>document.fonts.load('16px PC98').then(() => {\n"
                          "  document.title = [...document.fonts].map(f => f.status).join();\n"
                          "});</script></body></html>\n");
    std::vector<std::string> chromium{CGDOTS_CHROMIUM,
                                      "--headless",
                                      "--disable-gpu",
                                      "--disable-quic",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--hide-scrollbars",
                                      "--force-device-scale-factor=1",
                                      "--user-data-dir=" +
                                          (dir / ("profile-" + font_name)).string(),
                                      "--virtual-time-budget=10000"};
    if (::geteuid() == 0)
      chromium.push_back("--no-sandbox"); // Chromium will not start as root without it
    const std::string page = "file://" + (dir / "page.html").string();
    std::vector<std::string> dump = chromium;
    dump.insert(dump.end(), {"--dump-dom", page});
    const program_result dom = run_program(dump);
    EXPECT_NE(dom.out.find("<title>loaded</title>"), std::string::npos) << dom.out << dom.err;
    std::vector<std::string> shot = chromium;
    shot.insert(shot.end(),
                {"--window-size=320,32", "--screenshot=" + (dir / "shot.png").string(), page});
    const program_result r = run_program(shot);
    ASSERT_EQ(r.status, 0) << r.err;
    const png_pixels picture = read_png_pixels(dir / "shot.png", PNG_FORMAT_RGB);
    ASSERT_EQ(picture.width, 320u);
    std::map<char32_t, font_glyph> glyphs;
    for (const font_glyph &g : sixteen_dot_glyphs(builtin_font_image(), false))
      glyphs.emplace(g.code, g);
    std::vector<std::string> expected(32, std::string(320, '.')), seen = expected;
    int widest = 0;
    for (int top = 0; const std::u32string &line : lines) {
      int left = 0;
      for (const char32_t c : line) {
        ASSERT_TRUE(glyphs.contains(c)) << std::hex << static_cast<unsigned>(c);
        const font_glyph &g = glyphs.at(c);
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < g.width; ++x)
            if (g.dot(x, y))
              expected[top + y][left + x] = '#';
        left += g.width;
      }
      widest = std::max(widest, left);
      top += 16;
    }
    for (std::size_t y = 0; y < 32; ++y)
      for (std::size_t x = 0; x < 320; ++x)
        if (picture.at(x, y) != std::array<unsigned char, 3>{255, 255, 255})
          seen[y][x] = picture.black(x, y) ? '#' : '?'; // '?': grey, an edge off the pixels
    std::string want, got;
    for (std::size_t y = 0; y < 32; ++y) {
      want += expected[y].substr(0, widest + 8) + "\n";
      got += seen[y].substr(0, widest + 8) + "\n";
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(seen, expected);
  }
}

} // namespace
