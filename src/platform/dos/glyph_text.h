// A glyph's text as MS-DOS writes it: the digit rows of a character
// generator's record, each ending in CR LF, then an empty line.
#ifndef CGDOTS_PLATFORM_DOS_GLYPH_TEXT_H
#define CGDOTS_PLATFORM_DOS_GLYPH_TEXT_H

#include <cstddef>

#include "platform/font_pattern.h"

// The longest text: 16 rows of 8 digits (8 rows of 16 are shorter), and the
// empty line.
inline constexpr std::size_t longest_glyph_text = 16 * (8 + 2) + 2;

// Writes the text of record at out and returns where it ends.
char *put_glyph_text(char *out, const font_pattern &record);

#endif
