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

inline constexpr std::uint8_t read_pattern_function = 0x14;

// Asks the BIOS (interrupt 18h) to fill record; returns the AL it leaves.
inline std::uint16_t read_font_pattern(std::uint8_t function, std::uint16_t code,
                                       font_pattern *record) {
  return call_int18(function, static_cast<std::uint8_t>(code & 0xFF), code, record);
}

#endif
