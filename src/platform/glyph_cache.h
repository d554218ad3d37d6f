// The texts of glyphs printed before. Where the character generator cannot
// change while the program runs, the text of a code's glyph is the same
// every time: the machine keeps it, and the glyph printer copies it instead
// of asking for the pattern again.
#ifndef CGDOTS_PLATFORM_GLYPH_CACHE_H
#define CGDOTS_PLATFORM_GLYPH_CACHE_H

#include <cstddef>
#include <cstdint>

// Prints the text kept for code; false, having printed nothing, when none is
// kept.
bool print_kept_glyph(std::uint16_t code);

// Offers the text of code's glyph, size bytes at text, to be kept; the
// machine may decline it.
void keep_glyph(std::uint16_t code, const char *text, std::size_t size);

#endif
