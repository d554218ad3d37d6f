// The host's glyph cache (platform/glyph_cache.h), as its tests see it.
#ifndef CGDOTS_PLATFORM_HOST_GLYPH_CACHE_H
#define CGDOTS_PLATFORM_HOST_GLYPH_CACHE_H

#include <cstddef>

// The most distinct texts cached; codes that share a text share its place.
// Past it, a glyph is rendered each time it is printed.
inline constexpr std::size_t glyph_cache_limit = 12 * 1024;

// Empties the cache, for a test that changes what the character generator
// serves.
void clear_glyph_cache();

#endif
