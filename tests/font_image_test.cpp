// The font image against the fonts it was made from.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>

#include "character_generator.h"

namespace {

const std::string font_dir = CGDOTS_X11_FONT_DIR;

class font_file : public testing::Test {
protected:
  void open(const std::string &path) {
    if (!std::filesystem::exists(path))
      GTEST_SKIP() << path << " is not installed";
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Select_Size(face, 0), 0);
    if (!face->charmap)
      FT_Set_Charmap(face, face->charmaps[0]);
  }
  void TearDown() override {
    if (library)
      FT_Done_FreeType(library);
  }

  // Whether the dot at (x, y) of the cell is set in the font's glyph for
  // code, placed by its bounding box and the font's ascent.
  bool font_dot(int x, int y) const {
    const FT_GlyphSlot slot = face->glyph;
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int gx = x - slot->bitmap_left;
    const int gy = y - (ascent - slot->bitmap_top);
    if (gx < 0 || gy < 0 || gx >= static_cast<int>(slot->bitmap.width) ||
        gy >= static_cast<int>(slot->bitmap.rows))
      return false;
    return slot->bitmap.buffer[gy * slot->bitmap.pitch + gx / 8] & (0x80 >> (gx % 8));
  }
  bool load(unsigned long code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    return index && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0;
  }

  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

bool image_dot(const unsigned char *rows, int row_bytes, int x, int y) {
  return rows[y * row_bytes + x / 8] & (0x80 >> (x % 8));
}

TEST_F(font_file, every_kanji_cell_is_the_font_glyph) {
  open(font_dir + "/shnmk16.pcf.gz");
  int cells = 0;
  FT_UInt index = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &index); index;
       code = FT_Get_Next_Char(face, code, &index)) {
    ASSERT_TRUE(load(code));
    std::uint8_t record[34] = {};
    read_character_pattern(static_cast<std::uint16_t>(code), record);
    bool drawn = false;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool dot = image_dot(record + 2, 2, x, y);
        drawn |= dot;
        ASSERT_EQ(dot, font_dot(x, y)) << std::hex << code << " at " << x << "," << y;
      }
    EXPECT_TRUE(drawn || code == 0x2121)
        << std::hex << code << " is blank"; // but the ideographic space
    ++cells;
  }
  EXPECT_EQ(cells, 6879);
}

TEST_F(font_file, the_8x16_characters_are_the_font_glyphs) {
  open(font_dir + "/shnm8x16r.pcf.gz");
  for (unsigned code = 0x20; code <= 0xDF; ++code) {
    if (code > 0x7E && code < 0xA1)
      continue;
    ASSERT_TRUE(load(code)) << std::hex << code;
    const unsigned char *rows = cgdots_font_image + 0x800 + code * 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(image_dot(rows, 1, x, y), font_dot(x, y)) << std::hex << code;
  }
}

TEST_F(font_file, the_8x8_characters_are_the_full_width_misaki_glyphs) {
  open(CGDOTS_MISAKI_FONT);
  const std::pair<unsigned, unsigned long> known[] = {
      {0x41, 0xFF21}, {0x7A, 0xFF5A}, {0x30, 0xFF10}, {0x5C, 0xFFE5}, {0xB1, 0x30A2},
      {0xA1, 0x3002}, {0xDF, 0x309C}, {0xF1, 0x5186}, {0x8F, 0x253C}, {0xEC, 0x25CF}};
  for (const auto &[code, unicode] : known) {
    ASSERT_TRUE(load(unicode)) << std::hex << unicode;
    const unsigned char *rows = cgdots_font_image + code * 8;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(image_dot(rows, 1, x, y), font_dot(x, y)) << std::hex << code;
  }
}

} // namespace
