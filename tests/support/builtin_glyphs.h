// What cgdots prints for codes with the built-in image: the host's character
// generator read directly, and the glyph printer's rule digit by digit.
#ifndef CGDOTS_TESTS_BUILTIN_GLYPHS_H
#define CGDOTS_TESTS_BUILTIN_GLYPHS_H

#include <cstdint>
#include <string>
#include <vector>

#include "font/character_generator.h"
#include "reference.h"

// The built-in image's pattern of code, as the host's BIOS serves it by default.
inline void read_builtin_pattern(std::uint16_t code, std::uint8_t *record) {
  read_character_pattern(cgdots_font_image, code, record);
}

inline std::string builtin_glyphs(const std::vector<std::uint16_t> &codes) {
  std::string text;
  for (const std::uint16_t code : codes) {
    std::uint8_t record[34] = {};
    read_builtin_pattern(code, record);
    text += reference_rows(record);
  }
  return text;
}

#endif
