// Numbers stored low byte first, as the font files' headers hold them.
#ifndef CGDOTS_FONT_LITTLE_ENDIAN_H
#define CGDOTS_FONT_LITTLE_ENDIAN_H

#include <cstddef>
#include <cstdint>
#include <span>

// The number stored low byte first in the size bytes at offset at.
inline std::uint32_t read_little_endian(std::span<const unsigned char> bytes, std::size_t at,
                                        std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;)
    value = value << 8 | bytes[at + i];
  return value;
}

inline void put_little_endian(unsigned char *at, std::size_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    at[i] = static_cast<unsigned char>(value >> 8 * i & 0xFF);
}

#endif
