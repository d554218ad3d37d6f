/*
 * Splits Shift_JIS text into one-byte and two-byte characters and prints a glyph for each. Text
 * may come in chunks cut anywhere: print_text leaves an unpaired lead byte in pending_lead for its
 * next call, and end_text must follow the last chunk to print what is left.
 */
#include "input/scanner.h"

#include <array>

#include "glyph/print_glyph.h"

namespace {

constexpr unsigned char lead_flag = 4;

constexpr std::array<unsigned char, 256> make_char_class() {
  std::array<unsigned char, 256> table{};
  for (int b = 0x81; b <= 0x9F; ++b)
    table[b] |= lead_flag;
  for (int b = 0xE0; b <= 0xFC; ++b)
    table[b] |= lead_flag;
  return table;
}

constexpr std::array<unsigned char, 256> char_class = make_char_class();

} // namespace

bool is_lead_byte(unsigned char byte) { return (char_class[byte] & lead_flag) != 0; }

// Returns 0 for a pair outside the convertible ranges; leads F0h to FCh still take a second byte
// but end here.
std::uint16_t sjis_to_jis(std::uint16_t pair) {
  const unsigned lead = pair >> 8;
  const unsigned trail = pair & 0xFF;
  const bool lead_converts = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
  if (!lead_converts || trail < 0x40 || trail > 0xFC || trail == 0x7F)
    return 0;
  // Each lead covers two rows, and trails from 9Fh up fall in the second: 82A0h gives row 23h,
  // then 2422h.
  const unsigned row = 2 * (lead - (lead <= 0x9F ? 0x81 : 0xC1)) + 0x21;
  if (trail <= 0x7E)
    return static_cast<std::uint16_t>(row << 8 | (trail - 0x1F));
  // One more is taken off than above because 7Fh is skipped: 7Eh gives 5Fh and 80h gives 60h.
  if (trail <= 0x9E)
    return static_cast<std::uint16_t>(row << 8 | (trail - 0x20));
  return static_cast<std::uint16_t>((row + 1) << 8 | (trail - 0x7E));
}

void print_text(const unsigned char *chunk, std::size_t length, unsigned char &pending_lead) {
  const unsigned char *p = chunk;
  const unsigned char *const end = chunk + length;
  if (pending_lead && p != end) {
    print_glyph(sjis_to_jis(static_cast<std::uint16_t>(pending_lead << 8 | *p++)));
    pending_lead = 0;
  }
  // A lead byte takes the byte after it, whatever it is, as its second byte.
  while (p != end) {
    const unsigned char byte = *p++;
    if (!is_lead_byte(byte)) {
      print_glyph(byte);
    } else if (p == end) {
      pending_lead = byte;
    } else {
      print_glyph(sjis_to_jis(static_cast<std::uint16_t>(byte << 8 | *p++)));
    }
  }
}

void end_text(unsigned char &pending_lead) {
  if (pending_lead) {
    print_glyph(0);
    pending_lead = 0;
  }
}
