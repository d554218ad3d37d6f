// UTF-8, in which the cell table, the texts of --text and the names of
// fonts are written.
#ifndef CGDOTS_FONT_UTF8_H
#define CGDOTS_FONT_UTF8_H

#include <cstddef>
#include <string>
#include <string_view>

// A character as UTF-8.
inline std::string utf8(char32_t c) {
  std::string s;
  const auto put = [&](unsigned bits) { s += static_cast<char>(bits); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | c >> 18);
    put(0x80 | (c >> 12 & 0x3F));
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return s;
}

// Appends the characters of UTF-8 text to characters. Returns 0 when all of
// it is UTF-8, else the place (from 1) of the byte where a sequence is cut
// short, longer than it need be, a surrogate or past U+10FFFF; the
// characters before it are appended.
inline std::size_t decode_utf8(std::string_view text, std::u32string &characters) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t more = byte < 0x80   ? 0
                             : byte < 0xC2 ? 4 // a continuation byte, or overlong
                             : byte < 0xE0 ? 1
                             : byte < 0xF0 ? 2
                             : byte < 0xF5 ? 3
                                           : 4;
    char32_t c = more == 0 ? byte : byte & (0x3F >> more);
    bool valid = more < 4 && i + more < text.size();
    for (std::size_t k = 1; valid && k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (!valid || c < least[more] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
      return i + 1;
    characters += c;
    i += more + 1;
  }
  return 0;
}

#endif
