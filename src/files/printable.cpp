/*
 * Copies text byte by byte, spelling out control bytes as backslash escapes.
 */
#include "files/printable.h"

std::string printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Unsigned, or bytes from 0x80 up could be negative and get escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
      continue;
    }
    switch (byte) {
    case '\n': shown += "\\n"; break;
    case '\t': shown += "\\t"; break;
    case '\r': shown += "\\r"; break;
    default:
      shown += "\\x";
      // High four bits first: 0x1B gives 1, then B.
      shown += "0123456789ABCDEF"[byte >> 4];
      shown += "0123456789ABCDEF"[byte & 15];
    }
  }
  return shown;
}
