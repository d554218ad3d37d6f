// The character scanner: splits text into one-byte characters and
// Shift_JIS pairs and prints the glyph of each.
#ifndef CGDOTS_CGDOTS_PRINT_TEXT_H
#define CGDOTS_CGDOTS_PRINT_TEXT_H

#include <cstddef>
#include <cstdint>

// The scanner's two rules of the character set, is_lead_byte() and
// sjis_to_jis(), are the ones the font readers use too.
#include "font/character_set.h"

// Prints every character of chunk. A lead byte at the end of the chunk is
// left in pending_lead (0 when none) for the next chunk of the same input.
void print_text(const unsigned char *chunk, std::size_t length, unsigned char &pending_lead);

// Ends an input: a lead byte still pending prints the glyph of code 0, as any
// pair that does not convert does.
void end_of_input(unsigned char &pending_lead);

#endif
