// MS-DOS caches no glyph: the patterns of the user-definable rows can change
// while a program runs, and 64 KiB hold the whole program.
#include "platform/glyph_cache.h"

char *copy_cached_glyph(char *, std::uint16_t) { return nullptr; }
char *copy_cached_glyph_pair(char *, std::uint16_t, std::uint16_t) { return nullptr; }
char *copy_cached_narrow_glyphs(output_space, const unsigned char *, std::size_t) {
  return nullptr;
}
char *copy_cached_sjis_glyph(char *, std::uint16_t) { return nullptr; }

void cache_glyph(std::uint16_t, const char *, std::size_t) {}
void cache_sjis_code(std::uint16_t, std::uint16_t) {}
