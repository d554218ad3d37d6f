// A font cut to a text: the glyphs a page of it needs.
#ifndef CGDOTS_CGFONT_TEXT_GLYPHS_H
#define CGDOTS_CGFONT_TEXT_GLYPHS_H

#include <vector>

#include "font/font_glyph.h"

// Keeps, of glyphs, those that a character of the UTF-8 text in the file
// named reaches (by its code point or a further one), and the space's, which a font names as the
// character between words; .notdef, which every font holds, is the TrueType writer's own. Says on
// standard error which of the text's characters have no glyph. Where the file
// cannot be read or is not UTF-8, reports why and returns false, glyphs as
// they were.
bool keep_glyphs_of_text(const char *name, std::vector<font_glyph> &glyphs);

#endif
