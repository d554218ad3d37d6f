// The host's store of glyph texts (glyph_cache.h), as its tests see it.
#ifndef CGDOTS_PLATFORM_HOST_KEPT_GLYPHS_H
#define CGDOTS_PLATFORM_HOST_KEPT_GLYPHS_H

#include <cstddef>

// The most distinct texts kept; codes that share a text share its place.
// Past it, a glyph is rendered each time it is printed.
inline constexpr std::size_t kept_text_limit = 12 * 1024;

// Forgets every text kept, for a test that changes what the character
// generator serves.
void forget_kept_glyphs();

#endif
