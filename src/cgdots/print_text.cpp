#include "cgdots/print_text.h"

#include "cgdots/print_glyph.h"
#include "platform/wide_moves.h"

namespace {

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

inline output_space print_sjis_glyph(output_space space, std::uint16_t sjis) {
  char *const end = copy_cached_sjis_glyph(space.next, sjis);
  if (end && end < space.end) [[likely]]
    return {end, space.end};
  return convert_and_print_sjis_glyph(space, sjis);
}

// The loop over every character. It keeps the output's space in locals, and
// the copies of cached texts are inlined into it.
[[gnu::always_inline]] inline void print_characters(const unsigned char *chunk, std::size_t length,
                                                    unsigned char &pending_lead) {
  const unsigned char *p = chunk;
  const unsigned char *const end = chunk + length;
  if (p == end)
    return;
  const unsigned char *const last = end - 1; // a pair starts before it
  output_space space = reserve_output_space();
  if (pending_lead) {
    space = print_sjis_glyph(space, static_cast<std::uint16_t>(pending_lead << 8 | *p++));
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
      space = print_sjis_glyph(space, static_cast<std::uint16_t>(byte << 8 | p[1]));
      p += 2;
      continue;
    }
    ++p;
    space = print_glyph_into(space, byte);
    // One-byte characters come in runs (ASCII text, the markup of manual
    // pages): after one, they go two at a time, with fewer tests for each.
    while (p < last && !is_lead_byte(p[0]) && !is_lead_byte(p[1]) &&
           print_glyph_pair_into(space, p[0], p[1]))
      p += 2;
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
  print_characters(chunk, length, pending_lead);
}

} // namespace

void print_text(const unsigned char *chunk, std::size_t length, unsigned char &pending_lead) {
  if (wide_moves_at_hand)
    print_characters_wide(chunk, length, pending_lead);
  else
    print_characters(chunk, length, pending_lead);
}

void end_of_input(unsigned char &pending_lead) {
  if (pending_lead) {
    print_glyph(0);
    pending_lead = 0;
  }
}
