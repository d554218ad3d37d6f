// The fake machine keeps no glyph, as MS-DOS keeps none: every print asks
// the service. Tests of the host's store link src/platform/host/glyph_cache.cpp
// instead.
#include "glyph_cache.h"

char *copy_kept_glyph(char *, std::uint16_t) { return nullptr; }
char *copy_kept_glyph_pair(char *, std::uint16_t, std::uint16_t) { return nullptr; }
char *copy_kept_sjis_glyph(char *, std::uint16_t) { return nullptr; }

void keep_glyph(std::uint16_t, const char *, std::size_t) {}
void keep_sjis_code(std::uint16_t, std::uint16_t) {}
