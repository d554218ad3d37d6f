// Shapes drawn rather than taken from a font: block elements, box pieces,
// triangles and diagonals that must fill or join at the cell's edges
// exactly, and the patterns made from other patterns.
#ifndef CGDOTS_TOOLS_DRAWING_H
#define CGDOTS_TOOLS_DRAWING_H

#include <optional>

#include "glyph.h"

// The lower or left `eighths` eighths of the cell.
glyph lower_block(int eighths, int width, int height);
glyph left_block(int eighths, int width, int height);
glyph top_dot_row(int width, int height);
glyph right_dot_column(int width, int height);

// A box-drawing piece from its four arms: U+2500-U+254B, those of
// U+2550-U+256C where one line is double, and the arcs U+256D-U+2570;
// nothing for another character.
// The lines cross where the fonts' own pieces cross, so that the drawn
// pieces join theirs: in an 8x16 cell at dot column 3 and row 8, in a 16x16
// cell at column 7 and row 7; a heavy line adds the column to the right or
// the row below, a double line is the two either side.
std::optional<glyph> box_piece(char32_t piece, int width, int height);

// U+25E2-U+25E5, the right triangles over the cell's diagonal, and the
// diagonals U+2571-U+2573.
std::optional<glyph> triangle(char32_t shape, int width, int height);
std::optional<glyph> diagonal(char32_t shape, int width, int height);

// Two 4x8 letters side by side in an 8x8 cell.
glyph side_by_side(const glyph &left, const glyph &right);

// An 8x8 pattern in the middle of an 8x16 cell, or each of its dot rows
// twice.
glyph centred_in_8x16(const glyph &g8);
glyph doubled_to_8x16(const glyph &g8);

// A 16x16 pattern in 8 dots: each pair of dot columns made one.
glyph narrowed(const glyph &g16);
// The inked columns of a 16x16 pattern, at most 8, centred in 8 dots.
std::optional<glyph> ink_centred(const glyph &g16);

// An 8x16 kana with the voiced or semi-voiced sound mark in its top right
// corner, where the kana gives way to it.
glyph with_voiced_mark(const glyph &kana);
glyph with_semi_voiced_mark(const glyph &kana);

#endif
