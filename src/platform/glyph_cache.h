// The texts of glyphs printed before. Where the character generator cannot
// change while the program runs, the text of a code's glyph is the same
// every time: the machine keeps it, and the glyph printer copies it instead
// of asking for the pattern again.
#ifndef CGDOTS_PLATFORM_GLYPH_CACHE_H
#define CGDOTS_PLATFORM_GLYPH_CACHE_H

#include <cstddef>
#include <cstdint>

// Copies the text kept for code's glyph to out, which has room for
// output_reserve_limit bytes (output.h), and returns where the text ends;
// bytes past that end may be written too. nullptr, having written nothing,
// when none is kept.
char *copy_kept_glyph(char *out, std::uint16_t code);

// The same for two glyphs, one after the other, where both texts are kept
// and short enough to be copied two at a time, as those of one-byte
// characters (8x8) are; nullptr, having written nothing, otherwise.
char *copy_kept_glyph_pair(char *out, std::uint16_t first, std::uint16_t second);

// The same for the code that the two bytes of a Shift_JIS character
// convert to, found by those bytes (the lead byte high), so that a character
// seen before goes out without its conversion; keep_sjis_code() tells the
// store which code they convert to. A machine may find only some texts so
// (the host: those of 16x16 glyphs); the others are found by the code.
char *copy_kept_sjis_glyph(char *out, std::uint16_t sjis);
void keep_sjis_code(std::uint16_t sjis, std::uint16_t code);

// The attribute of a loop that copies kept texts. Where the processor may
// have wider moves than the build assumes, GCC builds the loop twice, for
// 32-byte moves and without them, and the dynamic loader picks the one the
// processor running the program has (an indirect function of glibc).
// Clang's clones are not called rightly from other files: none there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__)
#define CGDOTS_COPYING_LOOP [[gnu::target_clones("avx2", "default")]]
#else
#define CGDOTS_COPYING_LOOP
#endif

// Offers the text of code's glyph, size bytes at text, to be kept; the
// machine may decline it.
void keep_glyph(std::uint16_t code, const char *text, std::size_t size);

#endif
