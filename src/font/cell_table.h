// The table of what each cell of the machine holds: one line for each cell that
// holds a character, its code as the character generator takes it (00xxh,
// 80xxh or the JIS code; four hex digits), blanks, and the character as
// "U+" and four to six hex digits; anything after that is for the reader.
// Lines that begin with '#' and empty lines are passed over.
#ifndef CGDOTS_FONT_CELL_TABLE_H
#define CGDOTS_FONT_CELL_TABLE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure.h"
#include "font/utf8.h"

// The character each code holds, indexed by code (0 to FFFFh); 0 for none.
using cell_characters = std::vector<char32_t>;

// Reads the table's text into cells (resized to hold every code). A failure
// names the first line that is not a line of the table.
failure read_cell_table(std::string_view text, cell_characters &cells);

#endif
