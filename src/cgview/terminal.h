// Drawing glyphs in the terminal with half-block characters.
#ifndef CGDOTS_CGVIEW_TERMINAL_H
#define CGDOTS_CGVIEW_TERMINAL_H

#include "cgview/glyph_lines.h"
#include <cstddef>

// COLUMNS when it is a number from 1 to 65535, else the width of the terminal on
// standard output, else 80.
std::size_t terminal_columns();

// Draws one line of glyphs to standard output, one character per digit;
// fails where standard output cannot be written.
failure draw_in_terminal(const glyph_line &line);

// Passes on what has been drawn.
failure flush_terminal();

#endif
