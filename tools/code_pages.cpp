/*
 * Each lookup packs one code or character into bytes, has them converted, and judges the answer by
 * its length and lead byte. UCS-4BE, four bytes with the highest first, is the Unicode side
 * throughout, so the host's byte order doesn't matter. An unconvertible character gives nothing,
 * while a missing converter ends the program.
 */
#include "code_pages.h"

#include <iconv.h>

#include <string>

#include "font/character_set.h"
#include "freetype_font.h"

namespace {

// All of in converted, or nothing; the final call flushes a converter that
// holds a character back to see whether a combining one follows.
std::optional<std::string> convert(const char *from, const char *to, std::string in) {
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1))
    fail(std::string("iconv cannot convert from ") + from + " to " + to);
  // Room for one character's result; a longer one makes iconv fail, which also returns nothing.
  char buffer[16];
  char *in_next = in.data();
  std::size_t in_left = in.size();
  char *out_next = buffer;
  std::size_t out_left = sizeof buffer;
  const bool done =
      iconv(cd, &in_next, &in_left, &out_next, &out_left) != static_cast<size_t>(-1) &&
      iconv(cd, nullptr, nullptr, &out_next, &out_left) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!done || in_left != 0)
    return std::nullopt;
  return std::string(buffer, out_next);
}

std::string ucs4(char32_t c) {
  return {static_cast<char>(c >> 24), static_cast<char>(c >> 16 & 0xFF),
          static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c & 0xFF)};
}

// Without the cast, a signed char of 80h or more would sign-extend and spoil the shifts and
// comparisons.
unsigned byte(const std::string &s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

} // namespace

std::optional<char32_t> cp932_character(unsigned row, unsigned column) {
  const unsigned pair = jis_to_sjis_pair(row << 8 | column);
  const auto u =
      convert("CP932", "UCS-4BE", {static_cast<char>(pair >> 8), static_cast<char>(pair)});
  if (!u || u->size() != 4)
    return std::nullopt;
  return static_cast<char32_t>(byte(*u, 0) << 24 | byte(*u, 1) << 16 | byte(*u, 2) << 8 |
                               byte(*u, 3));
}

std::optional<std::uint16_t> jis_x0212_code(char32_t c) {
  // EUC-JP writes JIS X 0212 as 8Fh and the row and column with bit 7 set.
  const auto e = convert("UCS-4BE", "EUC-JP", ucs4(c));
  // EUC-JP gives ASCII one byte and JIS X 0208 two, so length and lead byte together single out
  // JIS X 0212.
  if (!e || e->size() != 3 || byte(*e, 0) != 0x8F)
    return std::nullopt;
  // 8Fh B0h A1h gives 3021h.
  return static_cast<std::uint16_t>((byte(*e, 1) & 0x7F) << 8 | (byte(*e, 2) & 0x7F));
}

std::optional<std::uint16_t> jis_x0208_code_of_unified_form(char32_t c) {
  // Without this check an ordinary kanji such as U+4E00 would convert directly and return its own
  // code.
  if (c < 0xF900 || c > 0xFAFF)
    return std::nullopt;
  const auto e = convert("UCS-4BE", "EUC-JP//TRANSLIT", ucs4(c));
  // Both bytes from A1h up means JIS X 0208; this turns away ASCII substitutes and half-width
  // kana, which start with 8Eh.
  if (!e || e->size() != 2 || byte(*e, 0) < 0xA1 || byte(*e, 1) < 0xA1)
    return std::nullopt;
  return static_cast<std::uint16_t>((byte(*e, 0) & 0x7F) << 8 | (byte(*e, 1) & 0x7F));
}
