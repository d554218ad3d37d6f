#include "cgdots/print_text.h"

#include "cgdots/print_glyph.h"
#include "platform/wide_moves.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

#ifdef __SSE2__
constexpr unsigned char lead_ranges[2][2] = {{SJIS_LEAD_FIRST_LOW, SJIS_LEAD_LAST_LOW},
                                             {SJIS_LEAD_FIRST_HIGH, SJIS_LEAD_LAST_HIGH}};

// The lead bytes among 16, one bit each.
unsigned lead_bytes_of(const unsigned char *from) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
  __m128i leads = _mm_setzero_si128();
  for (const auto &range : lead_ranges) {
    // An unsigned byte is within the range when its distance from the
    // range's start, wrapping below it, is at most the range's width.
    const __m128i distance = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(range[0])));
    const __m128i width = _mm_set1_epi8(static_cast<char>(range[1] - range[0]));
    leads = _mm_or_si128(leads, _mm_cmpeq_epi8(_mm_min_epu8(distance, width), distance));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(leads));
}

// Runs of one-byte characters are looked for this many bytes at a time,
// and copied whole from this length on.
constexpr std::size_t window = 32, shortest_run = 4;

// How many of the window's bytes from from, which is no lead byte, are
// one-byte characters: those before the first lead byte.
std::size_t one_byte_run(const unsigned char *from) {
  std::uint64_t leads = 0;
  for (std::size_t at = 0; at < window; at += 16)
    leads |= std::uint64_t{lead_bytes_of(from + at)} << at;
  return leads ? static_cast<std::size_t>(__builtin_ctzll(leads)) : window;
}
#endif

// A two-byte character whose glyph text is cached is copied, found by its
// bytes, without converting them. Otherwise (the first time these bytes are
// seen, or when the cache cannot look the text up by its bytes) they are
// converted and the glyph printed, and the cache is told their code.
[[gnu::noinline]] output_space convert_and_print_sjis_glyph(output_space space,
                                                            std::uint16_t sjis) {
  const std::uint16_t code = sjis_to_jis(sjis);
  space = print_glyph_into(space, code);
  cache_sjis_code(sjis, code);
  return space;
}

template <bool vector_digits>
[[gnu::always_inline]] inline output_space print_sjis_glyph(output_space space,
                                                            std::uint16_t sjis) {
  char *end;
#if CGDOTS_VECTOR_DIGITS_BUILT
  if constexpr (vector_digits)
    end = unpack_cached_sjis_glyph(space.next, sjis);
  else
#endif
    end = copy_cached_sjis_glyph(space.next, sjis);
  if (end && end < space.end) [[likely]]
    return {end, space.end};
  return convert_and_print_sjis_glyph(space, sjis);
}

// The loop over every character. It keeps the output's space in locals, and
// the copies of cached texts are inlined into it.
template <bool vector_digits>
[[gnu::always_inline]] inline void print_characters(const unsigned char *chunk, std::size_t length,
                                                    unsigned char &pending_lead) {
  const unsigned char *p = chunk;
  const unsigned char *const end = chunk + length;
  if (p == end)
    return;
  const unsigned char *const last = end - 1; // a pair starts before it
  output_space space = reserve_output_space();
  if (pending_lead) {
    space = print_sjis_glyph<vector_digits>(space,
                                            static_cast<std::uint16_t>(pending_lead << 8 | *p++));
    pending_lead = 0;
  }
  // A lead byte takes the byte after it, whatever it is, as its second
  // byte. The loop runs while two bytes are left; the last byte alone, after
  // it, is a one-byte character or a lead byte left pending.
  while (p < last) {
    const unsigned char byte = *p;
    if (is_lead_byte(byte)) {
      // Each kind of character has a call of its own: one call for both would
      // test the kind again after it.
      space = print_sjis_glyph<vector_digits>(space, static_cast<std::uint16_t>(byte << 8 | p[1]));
      p += 2;
      continue;
    }
    // One-byte characters come in runs (ASCII text, the markup of manual
    // pages).
#ifdef __SSE2__
    // A run within the window whose texts are all cached is copied whole,
    // with one test for all its glyphs. The few between pairs (the spaces
    // and slashes of kanji text) go the plain way, which costs less than the
    // window's test for a lone one and than the run's copy for two or three.
    if (static_cast<std::size_t>(end - p) >= window && !is_lead_byte(p[1])) {
      const std::size_t run = one_byte_run(p);
      char *const copied = run >= shortest_run ? copy_cached_narrow_glyphs(space, p, run) : nullptr;
      if (copied) {
        space.next = copied;
        p += run;
        continue;
      }
    }
#endif
    ++p;
    space = print_glyph_into(space, byte);
#ifndef __SSE2__
    // After one, they go two at a time, with fewer tests for each.
    while (p < last && !is_lead_byte(p[0]) && !is_lead_byte(p[1]) &&
           print_glyph_pair_into(space, p[0], p[1]))
      p += 2;
#endif
  }
  if (p == last) {
    if (is_lead_byte(*p))
      pending_lead = *p;
    else
      space = print_glyph_into(space, *p);
  }
  commit_output(space.next);
}

CGDOTS_WIDE_MOVES void print_characters_wide(const unsigned char *chunk, std::size_t length,
                                             unsigned char &pending_lead) {
  print_characters<false>(chunk, length, pending_lead);
}

#if CGDOTS_VECTOR_DIGITS_BUILT
// Where the processor has 64-byte vectors, text goes 64 bytes at a time:
// each window's characters are found with a few sums, and the glyphs of
// each kind are copied by a loop of their own. In kanji text, where
// one-byte and two-byte characters take turns, a branch on each
// character's kind is a branch the processor cannot foresee.
constexpr std::size_t vector_window = 64;

struct window_characters {
  std::uint64_t starts; // the first byte of each character, one bit a byte
  std::uint64_t pairs;  // those of two-byte characters
};

// The window's characters, the first beginning at its first byte. A lead
// byte takes the byte after it as its second byte, so in a run of lead
// bytes every other one is a character's second byte, counted from the
// run's first; so is the byte after the run where the run is of odd length.
// Adding to each run that begins at an odd bit its first bit clears the
// run (and sets the bit after it), which leaves the runs that begin at even
// bits: shifted up by one, they say for each byte after a lead byte whether
// the second bytes there are those at odd places or at even ones.
// Prints the character at p, whose glyph is not cached, and moves p past
// it. Apart from the loop, which it would crowd.
[[gnu::noinline]] output_space print_uncached_character(output_space space,
                                                        const unsigned char *&p) {
  if (is_lead_byte(*p)) {
    space = convert_and_print_sjis_glyph(space, static_cast<std::uint16_t>(p[0] << 8 | p[1]));
    p += 2;
    return space;
  }
  return print_glyph_into(space, *p++);
}

CGDOTS_VECTOR_DIGITS window_characters characters_of_window(const unsigned char *from) {
  const __m512i bytes = _mm512_loadu_si512(from);
  std::uint64_t leads = 0;
  for (const auto &range : lead_ranges) {
    const __m512i distance = _mm512_sub_epi8(bytes, _mm512_set1_epi8(static_cast<char>(range[0])));
    leads |=
        _mm512_cmple_epu8_mask(distance, _mm512_set1_epi8(static_cast<char>(range[1] - range[0])));
  }
  constexpr std::uint64_t even_bits = 0x5555555555555555;
  const std::uint64_t after_lead = leads << 1;
  const std::uint64_t odd_run_starts = leads & ~even_bits & ~after_lead;
  const std::uint64_t even_runs = leads + odd_run_starts;
  const std::uint64_t seconds = (even_bits ^ even_runs << 1) & after_lead;
  return {~seconds, ~seconds & leads};
}

[[gnu::flatten]] CGDOTS_VECTOR_DIGITS void print_characters_vector(const unsigned char *chunk,
                                                                   std::size_t length,
                                                                   unsigned char &pending_lead) {
  const unsigned char *p = chunk;
  const unsigned char *const end = chunk + length;
  if (pending_lead && p != end) {
    print_characters<true>(p, 1, pending_lead);
    ++p;
  }
  output_space space = reserve_output_space();
  // A window's characters are found while the glyphs of the one before it
  // are copied, where the two follow one another: the copies do not wait
  // for the sums.
  const auto has_window = [&end](const unsigned char *from) {
    return static_cast<std::size_t>(end - from) > vector_window;
  };
  window_characters found{};
  if (has_window(p))
    found = characters_of_window(p);
  while (has_window(p)) {
    // A pair that begins at the window's last byte ends past it.
    const std::size_t whole = vector_window + (found.pairs >> (vector_window - 1));
    window_characters next{};
    if (has_window(p + whole))
      next = characters_of_window(p + whole);
    std::size_t stop;
    space.next = copy_cached_glyph_window(space, p, found.starts, found.pairs, stop);
    p += stop;
    if (space.next >= space.end) {
      commit_output(space.next);
      space = reserve_output_space();
    } else if (stop != whole) [[unlikely]] {
      // The character at p has no glyph cached yet: printing it caches it.
      space = print_uncached_character(space, p);
    }
    if (stop == whole)
      found = next;
    else if (has_window(p))
      found = characters_of_window(p);
  }
  commit_output(space.next);
  print_characters<true>(p, static_cast<std::size_t>(end - p), pending_lead);
}
#endif

} // namespace

void print_text(const unsigned char *chunk, std::size_t length, unsigned char &pending_lead) {
#if CGDOTS_VECTOR_DIGITS_BUILT
  if (vector_digits_at_hand) {
    print_characters_vector(chunk, length, pending_lead);
    return;
  }
#endif
  if (wide_moves_at_hand)
    print_characters_wide(chunk, length, pending_lead);
  else
    print_characters<false>(chunk, length, pending_lead);
}

void end_of_input(unsigned char &pending_lead) {
  if (pending_lead) {
    print_glyph(0);
    pending_lead = 0;
  }
}
