// Bytes as the tests hand them around.
#ifndef CGDOTS_TESTS_SUPPORT_BYTES_H
#define CGDOTS_TESTS_SUPPORT_BYTES_H

#include <cstddef>
#include <string>
#include <vector>

#include "font/character_set.h"

// The bytes of an image as a string, for a file or a program's input.
inline std::string as_text(const std::vector<unsigned char> &bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Every pair of a lead byte and a second byte from 40h to FCh, in order: each
// Shift_JIS character the scanner can meet, and the pairs that do not convert.
inline std::string every_lead_byte_pair() {
  std::string text;
  for (int lead = 0; lead < 256; ++lead)
    if (is_lead_byte(static_cast<unsigned char>(lead)))
      for (int trail = 0x40; trail <= 0xFC; ++trail)
        text += {static_cast<char>(lead), static_cast<char>(trail)};
  return text;
}

// text, times over.
inline std::string repeated(const std::string &text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i)
    all += text;
  return all;
}

#endif
