// Codes as the tables, charts and records here write them: upper-case
// hexadecimal, without the "h".
#ifndef CGDOTS_FONT_HEX_H
#define CGDOTS_FONT_HEX_H

#include <cstdio>
#include <string>

// value in at least `digits` hexadecimal digits, zeros in front.
inline std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

#endif
