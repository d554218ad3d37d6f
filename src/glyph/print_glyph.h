// The glyph printer and the character-generator request.
#ifndef CGDOTS_GLYPH_PRINT_GLYPH_H
#define CGDOTS_GLYPH_PRINT_GLYPH_H

#include <cstdint>

#include "platform/glyph_cache.h"
#include "platform/output.h"

// The record that the character generator fills.
struct font_pattern {
  std::uint8_t height;   // dot rows / 8
  std::uint8_t width;    // bytes per dot row: 1 is 8 dots, anything else 16
  std::uint8_t bits[32]; // dot rows top to bottom; bit 7 is the leftmost dot
};
static_assert(sizeof(font_pattern) == 34, "the service fills exactly 34 bytes");

inline constexpr std::uint8_t read_pattern_function = 0x14;

// Asks the BIOS (interrupt 18h) to fill record; returns the AL it leaves.
std::uint16_t read_font_pattern(std::uint8_t function, std::uint16_t code, font_pattern *record);

// Writes the pattern of code as digit rows, then an empty line.
void print_glyph(std::uint16_t code);

// The same, for a loop that prints many glyphs: the loop holds the output's
// space (reserve_output_space(), then commit_output() of its next), so that
// the position of the next glyph stays in a register; in memory, it would be
// stored and loaded again for every glyph. Returns the space after the glyph,
// where another may begin.
output_space print_glyph_anew(output_space space, char *kept_end, std::uint16_t code);
inline output_space print_glyph(output_space space, std::uint16_t code) {
  char *const end = copy_kept_glyph(space.next, code);
  if (end && end < space.end) [[likely]]
    return {end, space.end};
  return print_glyph_anew(space, end, code);
}

// Two glyphs at once, of two one-byte characters that follow one another:
// one test covers both texts. Returns false, having printed nothing, where
// the machine keeps no such pair or the space ends within it; the caller
// then prints them one by one.
inline bool print_glyph_pair(output_space &space, std::uint16_t first, std::uint16_t second) {
  char *const end = copy_kept_glyph_pair(space.next, first, second);
  if (!end || end >= space.end)
    return false;
  space.next = end;
  return true;
}

#endif
