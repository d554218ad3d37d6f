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

// The character each code holds, indexed by code (0 to FFFFh); 0 for none.
using cell_characters = std::vector<char32_t>;

// Reads the table's text into cells (resized to hold every code). A failure
// names the first line that is not a line of the table.
failure read_cell_table(std::string_view text, cell_characters &cells);

// A character as UTF-8, for the table's readers and writers.
inline std::string utf8(char32_t c) {
  std::string s;
  const auto put = [&](unsigned bits) { s += static_cast<char>(bits); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | c >> 18);
    put(0x80 | (c >> 12 & 0x3F));
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return s;
}

#endif
