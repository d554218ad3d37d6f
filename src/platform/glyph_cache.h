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

// A loop that copies kept texts is built twice where the processor may have
// wider moves than the build assumes: as it stands, and with
// CGDOTS_WIDE_MOVES, for 32-byte moves. wide_moves_at_hand says whether the
// processor running the program has them, as glibc found at start-up: GCC's
// target_clones would ask the processor again (cpuid), which took 60 us of
// a start-up of 0.9 ms under the hypervisor of the benchmarks.
#if defined(__x86_64__) && defined(__GNUC__)
#define CGDOTS_WIDE_MOVES [[gnu::target("avx2")]]
// (glibc's header takes a C type that clang's C++ does not know.)
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
inline const bool wide_moves_at_hand = CPU_FEATURE_ACTIVE(AVX2);
#else
inline const bool wide_moves_at_hand = __builtin_cpu_supports("avx2");
#endif
#else
#define CGDOTS_WIDE_MOVES
inline constexpr bool wide_moves_at_hand = false;
#endif

// Offers the text of code's glyph, size bytes at text, to be kept; the
// machine may decline it.
void keep_glyph(std::uint16_t code, const char *text, std::size_t size);

#endif
