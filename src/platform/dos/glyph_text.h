// A glyph's text as MS-DOS writes it: the digit rows of a character
// generator's record, each ending in CR LF, then an empty line.
#ifndef CGDOTS_PLATFORM_DOS_GLYPH_TEXT_H
#define CGDOTS_PLATFORM_DOS_GLYPH_TEXT_H

#include <cstddef>

#include "platform/font_pattern.h"

// The longest text: 16 rows of 8 digits or 8 of 16, and the empty line.
inline constexpr std::size_t longest_glyph_text = 8 * (16 + 2) + 2;

// Writes the text of record at out and returns where it ends.
char *put_glyph_text(char *out, const font_pattern &record);

#endif
