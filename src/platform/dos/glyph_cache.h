// MS-DOS's glyph cache (platform/glyph_cache.h), as its tests see it.
#ifndef CGDOTS_PLATFORM_DOS_GLYPH_CACHE_H
#define CGDOTS_PLATFORM_DOS_GLYPH_CACHE_H

#include <cstddef>

// The most texts of two-byte codes kept: the first that are printed. Past
// them, a glyph is rendered each time it is printed.
inline constexpr std::size_t wide_text_limit = 112;

// Empties the cache, for a test that changes what the character generator
// serves.
void clear_glyph_cache();

#endif
