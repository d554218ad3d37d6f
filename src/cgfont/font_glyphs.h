// Which cell of a font image serves which code point, in every font cgfont
// writes (BDF, TrueType, WOFF2).
#ifndef CGDOTS_CGFONT_FONT_GLYPHS_H
#define CGDOTS_CGFONT_FONT_GLYPHS_H

#include <vector>

#include "font/font_glyph.h"

struct font_image;

// The font of the whole image, one glyph for each cell that is not blank or
// holds a character, in the order of their code points. A character's glyph is the
// cell of the 8x16 one-byte set and the rows that holds it, the first whose
// width is the one a terminal gives it (two columns for the East Asian
// Ambiguous characters where wide_ambiguous), else the first; the 8x16 set
// comes before the rows; a blank cell is no character's glyph but a space's.
// Every other cell, the 8x8 set's among them (where the image has its own),
// is at its private code point, blank or not. A printable ASCII
// character that no cell holds is reached at the 8x16 cell of its byte, as
// the machine shows that byte, and the JIS form of a character of two forms
// at its code page 932 form's glyph.
std::vector<font_glyph> sixteen_dot_glyphs(const font_image &image, bool wide_ambiguous);

// The font of the 8x8 one-byte set alone, by the same rules.
std::vector<font_glyph> eight_dot_glyphs(const font_image &image);

#endif
