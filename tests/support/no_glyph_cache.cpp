// A glyph cache that holds nothing: every glyph is rendered by the glyph
// printer, for its tests, the fuzz targets and the benchmark of rendering.
#include "platform/glyph_cache.h"

char *copy_cached_glyph(char *, std::uint16_t) { return nullptr; }
char *copy_cached_glyph_pair(char *, std::uint16_t, std::uint16_t) { return nullptr; }
char *copy_cached_narrow_glyphs(output_space, const unsigned char *, std::size_t) {
  return nullptr;
}
char *copy_cached_sjis_glyph(char *, std::uint16_t) { return nullptr; }

void cache_glyph(std::uint16_t, const char *, std::size_t) {}
void cache_sjis_code(std::uint16_t, std::uint16_t) {}
