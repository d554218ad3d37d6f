// The glyph printer: a code's pattern as digit rows, then an empty line.
#ifndef CGDOTS_CGDOTS_PRINT_GLYPH_H
#define CGDOTS_CGDOTS_PRINT_GLYPH_H

#include <cstdint>

#include "platform/glyph_cache.h"
#include "platform/output.h"

// Writes the glyph of code to the buffered output and commits it.
void print_glyph(std::uint16_t code);

// The same, for a loop that prints many glyphs: the loop holds the output's
// space (reserve_output_space(), then commit_output() of its next), so that
// the position of the next glyph stays in a register; in memory, it would be
// stored and loaded again for every glyph. Nothing is committed: returns the
// space after the glyph, where another may begin.
output_space print_glyph_and_reserve(output_space space, char *copied_end, std::uint16_t code);
inline output_space print_glyph_into(output_space space, std::uint16_t code) {
  char *const end = copy_cached_glyph(space.next, code);
  if (end && end < space.end) [[likely]]
    return {end, space.end};
  return print_glyph_and_reserve(space, end, code);
}

// Two glyphs at once, of two one-byte characters that follow one another:
// one test covers both texts. Returns false, having printed nothing, where
// the cache holds no such pair or the space ends within it; the caller then
// prints them one by one.
inline bool print_glyph_pair_into(output_space &space, std::uint16_t first, std::uint16_t second) {
  char *const end = copy_cached_glyph_pair(space.next, first, second);
  if (!end || end >= space.end)
    return false;
  space.next = end;
  return true;
}

#endif
