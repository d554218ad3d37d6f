// The character generator's pattern record and the request that fills it.
#ifndef CGDOTS_PLATFORM_FONT_PATTERN_H
#define CGDOTS_PLATFORM_FONT_PATTERN_H

#include <cstdint>

#include "platform/bios.h"

// The record that the character generator fills.
struct font_pattern {
  std::uint8_t height;   // dot rows / 8
  std::uint8_t width;    // bytes per dot row: 1 is 8 dots, anything else 16
  std::uint8_t bits[32]; // dot rows top to bottom; bit 7 is the leftmost dot
};
static_assert(sizeof(font_pattern) == 34, "the service fills exactly 34 bytes");

// The digit rows of record's glyph, each of two dot rows: as many as its
// height asks for, but no more than its bits hold (16 rows 8 dots wide, 8
// rows 16 dots wide), as a header may ask for more.
constexpr unsigned digit_rows(const font_pattern &record) {
  const unsigned most = record.width == 1 ? 16 : 8;
  return record.height * 4u < most ? record.height * 4u : most;
}

inline constexpr std::uint8_t read_pattern_function = 0x14;

// Asks the BIOS (interrupt 18h) to fill record; returns the AL it leaves.
inline std::uint16_t read_font_pattern(std::uint8_t function, std::uint16_t code,
                                       font_pattern *record) {
  return call_int18(function, static_cast<std::uint8_t>(code & 0xFF), code, record);
}

#endif
