// The vector build's calls (platform/glyph_cache.h) for a glyph cache that
// keeps nothing for them: the cache that holds nothing, and MS-DOS's, whose
// loop is built with vector digits only on the host, in its tests. The loop
// then prints every character the plain way.
#include "platform/glyph_cache.h"

#if CGDOTS_VECTOR_DIGITS_BUILT
CGDOTS_VECTOR_DIGITS char *unpack_cached_sjis_glyph(char *, std::uint16_t) { return nullptr; }

CGDOTS_VECTOR_DIGITS char *copy_cached_glyph_window(output_space space, const unsigned char *,
                                                    std::uint64_t, std::uint64_t,
                                                    std::size_t &stop) {
  stop = 0;
  return space.next;
}
#endif
