// The glyph cache. Where the character generator cannot change while the
// program runs, the text of a code's glyph is the same every time: the
// machine caches it, and the glyph printer copies it instead of asking for
// the pattern again.
#ifndef CGDOTS_PLATFORM_GLYPH_CACHE_H
#define CGDOTS_PLATFORM_GLYPH_CACHE_H

#include <cstddef>
#include <cstdint>

#include "platform/output.h"
#include "platform/wide_moves.h"

// Copies the cached text of code's glyph to out, which has room for
// output_reserve_limit bytes (output.h), and returns where the text ends;
// bytes past that end may be written too. nullptr, having written nothing,
// when none is cached.
char *copy_cached_glyph(char *out, std::uint16_t code);

// The same for two glyphs, one after the other, where both texts are cached
// and short enough to be copied two at a time, as those of one-byte
// characters (8x8) are; nullptr, having written nothing, otherwise.
char *copy_cached_glyph_pair(char *out, std::uint16_t first, std::uint16_t second);

// The same for the count one-byte characters at bytes, one after another
// from space.next, where every one of them has an 8x8 text cached and all
// fit in the space; nullptr otherwise, having written what it may in the
// space. The scanner looks for such runs with 16-byte vectors: a machine
// without them never gets the call.
char *copy_cached_narrow_glyphs(output_space space, const unsigned char *bytes, std::size_t count);

// The same for the code that the two bytes of a Shift_JIS character
// convert to, found by those bytes (the lead byte high), so that a character
// seen before goes out without its conversion; cache_sjis_code() tells the
// cache which code they convert to. A machine may look up only some texts by
// the bytes (the host: those of 16x16 glyphs); the others are looked up by
// the code.
char *copy_cached_sjis_glyph(char *out, std::uint16_t sjis);
void cache_sjis_code(std::uint16_t sjis, std::uint16_t code);

// The same, for the build of the loop that has vector digits (wide_moves.h):
// the machine may keep those texts in a form that takes the processor's
// shuffles to put together. It writes at most output_reserve_limit bytes
// too. Only where CGDOTS_VECTOR_DIGITS_BUILT is there such a build.
#if CGDOTS_VECTOR_DIGITS_BUILT
CGDOTS_VECTOR_DIGITS char *unpack_cached_sjis_glyph(char *out, std::uint16_t sjis);

// The same for the characters of a window of text from bytes: starts has
// a bit for each byte that begins a character, pairs for each that begins
// a two-byte one (whose second byte may be the one after the window's
// last). The glyphs go one after another from space.next, from the first
// character on, as far as they are cached and begin in the space (the last
// may end past its end, as any piece may). Returns where they end, and sets
// stop to the bytes of the characters copied: where fewer than all, the
// next one's glyph is not cached, or the space has passed its end.
CGDOTS_VECTOR_DIGITS char *copy_cached_glyph_window(output_space space, const unsigned char *bytes,
                                                    std::uint64_t starts, std::uint64_t pairs,
                                                    std::size_t &stop);
#endif

// Offers the text of code's glyph, size bytes at text, to the cache; the
// machine may decline it.
void cache_glyph(std::uint16_t code, const char *text, std::size_t size);

#endif
