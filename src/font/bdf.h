// BDF 2.1 fonts indexed by Unicode (ISO10646-1), as bdftopcf and fonttosfnt
// take them.
#ifndef CGDOTS_FONT_BDF_H
#define CGDOTS_FONT_BDF_H

#include <string>
#include <vector>

#include "font/font_glyph.h"

using bdf_glyph = font_glyph;

// The text of a font of glyphs (in the order given) height dots high,
// descent of them below the baseline, named by family in its XLFD name.
std::string bdf_text(const std::vector<bdf_glyph> &glyphs, int height, int descent,
                     const std::string &family);

#endif
