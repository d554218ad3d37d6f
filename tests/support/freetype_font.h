// A font file opened by FreeType, which the tests use as a client would to
// read the fonts that cgfont writes and those the font image is made from.
#ifndef CGDOTS_TESTS_SUPPORT_FREETYPE_FONT_H
#define CGDOTS_TESTS_SUPPORT_FREETYPE_FONT_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

class freetype_font {
public:
  // pixels 0 selects the font's first bitmap size (a BDF or PCF font); any
  // other value scales the outlines to that many pixels per em. face stays
  // null where FreeType cannot open the file at that size.
  explicit freetype_font(const std::string &path, unsigned pixels = 0) {
    if (FT_Init_FreeType(&library) || FT_New_Face(library, path.c_str(), 0, &face))
      face = nullptr;
    else if (pixels == 0 ? FT_Select_Size(face, 0) : FT_Set_Pixel_Sizes(face, 0, pixels)) {
      FT_Done_Face(face);
      face = nullptr;
    }
  }
  ~freetype_font() { FT_Done_FreeType(library); } // closes the face too
  freetype_font(const freetype_font &) = delete;
  freetype_font &operator=(const freetype_font &) = delete;

  // The glyph slot with the glyph of code rendered at one bit per pixel, or
  // null where the font has no glyph for code. FreeType takes an embedded
  // bitmap of the size where the font has one, unless flags hold
  // FT_LOAD_NO_BITMAP.
  FT_GlyphSlot render(unsigned long code, FT_Int32 flags = 0) const {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (!index || FT_Load_Glyph(face, index, flags | FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
      return nullptr;
    return face->glyph;
  }

  FT_Face face = nullptr;

private:
  FT_Library library = nullptr;
};

// Whether the pixel at x, y of a bitmap that render() made is set.
inline bool inked(const FT_Bitmap &bitmap, int x, int y) {
  return bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8) & 1;
}

#endif
