// TrueType fonts drawn in dots: each dot is a square on a grid of 16 dots
// per em.
#ifndef CGDOTS_FONT_TRUETYPE_TRUETYPE_H
#define CGDOTS_FONT_TRUETYPE_TRUETYPE_H

#include <string>
#include <vector>

#include "font/font_glyph.h"

// The names a font goes by, and its notices (empty: no such record).
struct truetype_names {
  std::string family;
  std::string copyright, licence;
};

// Whether the font holds a strike of its glyphs' dots at 16 pixels per em,
// which desktop renderers draw at that size in place of the outlines. A web
// font goes without: browsers drop the strike's tables unread.
enum class truetype_strike { with, without };

// The TrueType file of a font whose glyphs are 16 dots high, descent of them
// below the baseline. The glyphs come in order of their code points, one per
// code point; a glyph's further code points map to it too.
std::vector<unsigned char> truetype_font(const std::vector<font_glyph> &glyphs, int descent,
                                         const truetype_names &names, truetype_strike strike);

#endif
