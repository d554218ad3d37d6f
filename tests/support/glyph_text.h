// Glyphs as cgdots prints them, for the tests to write and expect.
#ifndef CGDOTS_TESTS_SUPPORT_GLYPH_TEXT_H
#define CGDOTS_TESTS_SUPPORT_GLYPH_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

// A glyph whose rows are `count` copies of row, each on its own line, then
// the empty line that ends a glyph.
inline std::string glyph_text(std::string_view row, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text.append(row).append("\n");
  return text + "\n";
}

// A glyph of `rows` rows of `width` digits, all `digit`.
inline std::string glyph(std::size_t width, std::size_t rows, char digit = '3') {
  return glyph_text(std::string(width, digit), rows);
}

#endif
