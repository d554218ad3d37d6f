// The bitmap fonts the image is made from, read through FreeType.
#ifndef CGDOTS_TOOLS_FREETYPE_FONT_H
#define CGDOTS_TOOLS_FREETYPE_FONT_H

#include <optional>
#include <string>

#include "glyph.h"

struct FT_FaceRec_;

struct font {
  FT_FaceRec_ *face = nullptr;
  std::string name; // the file's name without its suffixes: shnmk16, f16, ...
  int ascent = 0;
};

// Opens the font's first bitmap strike with its first charmap: the native
// encoding of a PCF font (JIS X 0208, JIS X 0201, ISO 10646, ...), Unicode
// for misaki's TrueType file. Exits with a message when it cannot.
font open_font(const std::string &path);

// The font's bitmap for code, placed in a width x height cell by its
// bounding box and the font's ascent; nothing when the font lacks it.
std::optional<glyph> render(const font &f, unsigned long code, int width, int height);

[[noreturn]] void fail(const std::string &what);

#endif
