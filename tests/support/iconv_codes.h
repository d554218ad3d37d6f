// glibc's converter from Shift_JIS to EUC-JP, as the tests' independent
// reading of Shift_JIS: an EUC-JP pair of bytes is a JIS X 0208 code plus
// 8080h, a half-width katakana 8Eh and its one-byte code.
#ifndef CGDOTS_TESTS_SUPPORT_ICONV_CODES_H
#define CGDOTS_TESTS_SUPPORT_ICONV_CODES_H

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The EUC-JP of Shift_JIS text; nothing where glibc does not convert it all.
inline std::optional<std::string> euc_jp_by_iconv(const std::string &sjis) {
  const iconv_t converter = iconv_open("EUC-JP", "SHIFT_JIS");
  if (converter == reinterpret_cast<iconv_t>(-1))
    return std::nullopt;
  std::string euc(sjis.size() * 2 + 8, '\0');
  char *in = const_cast<char *>(sjis.data());
  char *out = euc.data();
  std::size_t in_left = sjis.size(), out_left = euc.size();
  const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1))
    return std::nullopt;
  euc.resize(euc.size() - out_left);
  return euc;
}

// The JIS X 0208 code of a Shift_JIS pair (lead byte high); 0 where glibc
// does not convert the pair to one.
inline std::uint16_t jis_by_iconv(unsigned pair) {
  const std::string sjis = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
  const std::optional<std::string> euc = euc_jp_by_iconv(sjis);
  if (!euc || euc->size() != 2)
    return 0;
  const auto first = static_cast<unsigned char>((*euc)[0]);
  const auto second = static_cast<unsigned char>((*euc)[1]);
  if (first < 0xA1 || second < 0xA1)
    return 0;
  return static_cast<std::uint16_t>((first << 8 | second) - 0x8080);
}

#endif
