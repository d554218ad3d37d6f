/*
 * Opens bitmap fonts and copies single characters out of them as dot cells. All faces hang on one
 * library handle, and copies of a font share its face, whose glyph slot the next render
 * overwrites; the dots are therefore copied before returning. A character the font lacks gives
 * nothing, but every other failure ends the program.
 */
#include "freetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>

namespace {

FT_Library library() {
  // Started once, on the first call.
  static FT_Library lib = [] {
    FT_Library l;
    if (FT_Init_FreeType(&l))
      fail("FreeType cannot be started");
    return l;
  }();
  return lib;
}

std::string name_of(const std::string &path) {
  // With no slash, npos + 1 wraps to 0 and the whole path is kept; "fonts/shnmk16.pcf.gz" gives
  // "shnmk16".
  std::string name = path.substr(path.find_last_of('/') + 1);
  return name.substr(0, name.find('.'));
}

} // namespace

void fail(const std::string &what) {
  std::fprintf(stderr, "make_font_image: %s\n", what.c_str());
  std::exit(1);
}

font open_font(const std::string &path) {
  font f;
  f.name = name_of(path);
  if (FT_New_Face(library(), path.c_str(), 0, &f.face))
    fail(path + ": cannot be read as a font");
  if (f.face->num_fixed_sizes < 1)
    fail(path + ": has no bitmap strike");
  if (FT_Select_Size(f.face, 0))
    fail(path + ": its bitmap strike cannot be selected");
  // FreeType selects a Unicode charmap by itself when opening; a font without one would have none
  // active, and every lookup would return 0.
  if (!f.face->charmap && f.face->num_charmaps > 0)
    FT_Set_Charmap(f.face, f.face->charmaps[0]);
  // Metrics are in 1/64 pixel: 896 becomes 14.
  f.ascent = static_cast<int>(f.face->size->metrics.ascender >> 6);
  return f;
}

std::optional<glyph> render(const font &f, unsigned long code, int width, int height) {
  const FT_UInt index = FT_Get_Char_Index(f.face, code);
  // Index 0 is FreeType's answer for a code missing from the charmap.
  if (index == 0)
    return std::nullopt;
  if (FT_Load_Glyph(f.face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO))
    fail(f.name + ": glyph " + std::to_string(code) + " cannot be loaded");
  const FT_GlyphSlot slot = f.face->glyph;
  const FT_Bitmap &bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
    fail(f.name + ": glyph " + std::to_string(code) + " is not monochrome");
  glyph g = empty_glyph(width, height);
  const int left = slot->bitmap_left;
  // bitmap_top counts up from the baseline, cell rows count down: ascent 14 and bitmap_top 12
  // start the glyph at row 2.
  const int top = f.ascent - slot->bitmap_top;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    // Rows may be padded, so the step is pitch, not width.
    const unsigned char *row = bitmap.buffer + y * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      // The highest bit is leftmost: x = 10 tests 20h in byte 1.
      if (!(row[x / 8] & (0x80 >> (x % 8))))
        continue;
      const int at_x = left + static_cast<int>(x);
      const int at_y = top + static_cast<int>(y);
      // A dot that the cell cannot hold would be lost without a word.
      if (at_x < 0 || at_x >= width || at_y < 0 || at_y >= height)
        fail(f.name + ": glyph " + std::to_string(code) + " does not fit a " +
             std::to_string(width) + "x" + std::to_string(height) + " cell");
      g.set(at_x, at_y);
    }
  }
  return g;
}
