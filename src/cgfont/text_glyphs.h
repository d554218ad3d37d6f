// A font cut to a text: the glyphs a page of it needs.
#ifndef CGDOTS_CGFONT_TEXT_GLYPHS_H
#define CGDOTS_CGFONT_TEXT_GLYPHS_H

#include <vector>

#include "font/font_glyph.h"

// Reads the UTF-8 text in the file name and keeps, of glyphs, only those
// that its characters need: a glyph stays when one of its code points is a
// character of the text. The space's glyph stays too, since a font names it
// as the character between words; .notdef is the TrueType writer's own.
// Says on standard error which of the text's characters have no glyph.
// Where the file cannot be read or is not UTF-8, reports why and returns
// false, glyphs as they were.
bool keep_glyphs_of_text(const char *name, std::vector<font_glyph> &glyphs);

#endif
