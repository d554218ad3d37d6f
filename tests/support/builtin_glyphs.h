// What cgdots prints for codes with the built-in image: the host's character
// generator read directly, and the glyph printer's rule digit by digit.
#ifndef CGDOTS_TESTS_BUILTIN_GLYPHS_H
#define CGDOTS_TESTS_BUILTIN_GLYPHS_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/character_generator.h"
#include "reference.h"

inline std::string builtin_glyphs(const std::vector<std::uint16_t> &codes) {
  std::string text;
  for (const std::uint16_t code : codes) {
    std::uint8_t record[34] = {};
    read_character_pattern(code, record);
    text += reference_rows(record);
  }
  return text;
}

#endif
