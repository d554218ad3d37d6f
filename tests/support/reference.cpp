/*
 * Turns a glyph record into digit text straight from its bits, two dot rows to each line of
 * digits.
 */
#include "reference.h"

#include <cstdio>

std::string reference_rows(const std::uint8_t *record) {
  const unsigned height = record[0];
  const unsigned width = record[1];
  const std::uint8_t *bits = record + 2;
  const unsigned row_bytes = width == 1 ? 2 : 4;
  const unsigned columns = width == 1 ? 8 : 16;
  std::string text;
  std::size_t at = 0;
  // A pair of dot rows takes 2 or 4 bytes, so the 32-byte limit stops the loop after 16 or 8
  // lines, however large the height is.
  for (unsigned r = 0; r < height * 8 && at + row_bytes <= 32; r += 2, at += row_bytes) {
    unsigned upper, lower;
    if (width == 1) {
      upper = bits[at];
      lower = bits[at + 1];
    } else {
      upper = bits[at] << 8 | bits[at + 1];
      lower = bits[at + 2] << 8 | bits[at + 3];
    }
    for (int bit = static_cast<int>(columns) - 1; bit >= 0; --bit) {
      char digit[4];
      // The upper dot counts 1 and the lower 2, so both together print 3.
      std::snprintf(digit, sizeof digit, "%d",
                    ((upper >> bit) & 1 ? 1 : 0) + ((lower >> bit) & 1 ? 2 : 0));
      text += digit;
    }
    text += "\n";
  }
  return text + "\n";
}
