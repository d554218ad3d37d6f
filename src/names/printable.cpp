/*
 * Makes text fit to show in a message by escaping control bytes, either into a new string or into
 * a fixed buffer. Both forms go byte by byte through show_byte, so they escape alike.
 */
#include "names/printable.h"

#include <cstring>

namespace {

// Writes byte as it is shown into out (room for 4) and returns how many
// bytes that took.
std::size_t show_byte(unsigned char byte, char *out) {
  if (byte >= 0x20 && byte != 0x7F) {
    out[0] = static_cast<char>(byte);
    return 1;
  }
  out[0] = '\\';
  switch (byte) {
  case '\n': out[1] = 'n'; return 2;
  case '\t': out[1] = 't'; return 2;
  case '\r': out[1] = 'r'; return 2;
  default:
    out[1] = 'x';
    out[2] = "0123456789ABCDEF"[byte >> 4];
    out[3] = "0123456789ABCDEF"[byte & 15];
    return 4;
  }
}

} // namespace

std::string printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    char bytes[4];
    shown.append(bytes, show_byte(static_cast<unsigned char>(c), bytes));
  }
  return shown;
}

const char *printable_name(std::string_view name, char (&room)[printable_name_room]) {
  // 16384 bytes, exactly 4096 escapes of four, such as \x1B for byte 1Bh.
  constexpr std::size_t cut = printable_name_room - 4; // "..." and the NUL
  std::size_t used = 0;
  for (const char c : name) {
    char bytes[4];
    const std::size_t size = show_byte(static_cast<unsigned char>(c), bytes);
    // Tested before copying, so an escape is never split, and the dots and the NUL still fit after
    // the cut.
    if (used + size > cut) {
      std::memcpy(room + used, "...", 3);
      used += 3;
      break;
    }
    std::memcpy(room + used, bytes, size);
    used += size;
  }
  room[used] = '\0';
  return room;
}
