// Which cell of a font image serves which code point, in every font cgfont
// writes (BDF, TrueType, WOFF2).
#ifndef CGDOTS_CGFONT_FONT_GLYPHS_H
#define CGDOTS_CGFONT_FONT_GLYPHS_H

#include <vector>

#include "font/font_glyph.h"

struct font_image;

// The font of the 8x16 one-byte set and the rows, one glyph per code point in
// the order of the code points: of the cells that hold one character, the
// first whose width is the one a terminal gives it (two columns for the East
// Asian Ambiguous characters where wide_ambiguous), else the first; the 8x16
// set comes before the rows. A printable ASCII character that no cell holds
// takes the 8x16 pattern of its byte, as the machine shows that byte.
std::vector<font_glyph> sixteen_dot_glyphs(const font_image &image, bool wide_ambiguous);

// The font of the 8x8 one-byte set, by the same rules.
std::vector<font_glyph> eight_dot_glyphs(const font_image &image);

#endif
