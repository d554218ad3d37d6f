// The system's printers run on the fake platform, for the glyph caches'
// tests.
#ifndef CGDOTS_TESTS_PRINTING_H
#define CGDOTS_TESTS_PRINTING_H

#include <algorithm>
#include <cstdint>
#include <string>

#include "cgdots/print_glyph.h"
#include "cgdots/print_text.h"
#include "support/fake_platform.h"

struct printed {
  std::string text;
  bool asked; // whether the character generator was asked
};

// The glyph of code alone, as print_glyph() writes it.
inline printed print(std::uint16_t code) {
  fake::output.clear();
  fake::calls.clear();
  print_glyph(code);
  return {fake::output, !fake::calls.empty()};
}

// Prints text in reads of 255 bytes, so that characters fall across reads.
inline void print_in_reads(const std::string &text) {
  unsigned char pending = 0;
  for (std::size_t at = 0; at < text.size(); at += 255)
    print_text(reinterpret_cast<const unsigned char *>(text.data()) + at,
               std::min<std::size_t>(255, text.size() - at), pending);
  end_of_input(pending);
}

// How many bytes of the output are expected's first ones.
inline std::size_t output_matching(const std::string &expected) {
  return static_cast<std::size_t>(
      std::mismatch(fake::output.begin(), fake::output.end(), expected.begin(), expected.end())
          .first -
      fake::output.begin());
}

#endif
