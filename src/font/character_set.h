/* The character set's rules: the bytes of JIS X 0208 codes, the PC-98's
   half-width rows, the Shift_JIS lead bytes and the Shift_JIS to JIS
   conversion. Plain macros for the limits, so that an assembler source
   (through the C preprocessor of a .S file) can read them as well as C++. */
#ifndef CGDOTS_FONT_CHARACTER_SET_H
#define CGDOTS_FONT_CHARACTER_SET_H

/* Both bytes of a JIS X 0208 code: its row (high) and its column (low). */
#define JIS_FIRST_BYTE 0x21
#define JIS_LAST_BYTE 0x7E
/* The PC-98 holds the half-width characters, 8 dots wide, in these rows. */
#define JIS_FIRST_HALFWIDTH_ROW 0x29
#define JIS_LAST_HALFWIDTH_ROW 0x2B
/* The Shift_JIS lead bytes, in two ranges. */
#define SJIS_LEAD_FIRST_LOW 0x81
#define SJIS_LEAD_LAST_LOW 0x9F
#define SJIS_LEAD_FIRST_HIGH 0xE0
#define SJIS_LEAD_LAST_HIGH 0xFC

#ifndef __ASSEMBLER__
#include <cstdint>

constexpr bool is_jis_byte(unsigned byte) {
  return byte >= JIS_FIRST_BYTE && byte <= JIS_LAST_BYTE;
}

constexpr bool is_jis_code(unsigned code) {
  return is_jis_byte(code >> 8) && is_jis_byte(code & 0xFF);
}

constexpr bool is_halfwidth_row(unsigned row) {
  return row >= JIS_FIRST_HALFWIDTH_ROW && row <= JIS_LAST_HALFWIDTH_ROW;
}

/* Whether the byte begins a Shift_JIS pair. is_lead_byte() below looks the
   same up in a table, which a program that tests only a few bytes need not
   carry. */
constexpr bool sjis_is_lead(unsigned byte) {
  return (byte >= SJIS_LEAD_FIRST_LOW && byte <= SJIS_LEAD_LAST_LOW) ||
         (byte >= SJIS_LEAD_FIRST_HIGH && byte <= SJIS_LEAD_LAST_HIGH);
}

/* Rows 76h and 77h hold the user-defined characters, which programs give
   their patterns while they run (INT 18h function 1Ah): no character of
   their own, and a dump holds what was defined when it was taken. */
constexpr bool is_user_defined(unsigned code) {
  return is_jis_code(code) && (code >> 8 == 0x76 || code >> 8 == 0x77);
}

/* The first of the two JIS rows that a lead byte covers; 0 for a byte that
   does not convert (0xF0-0xFC lead pairs that have no JIS code). */
constexpr unsigned sjis_lead_row(unsigned lead) {
  if (lead >= 0x81 && lead <= 0x9F)
    return 2 * (lead - 0x81) + 0x21;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 2 * (lead - 0xC1) + 0x21;
  return 0;
}

/* What a second byte adds to its lead's row: the JIS column, plus 100h where
   it falls in the second of the lead's rows; 0 for a byte that does not
   convert. */
constexpr unsigned sjis_trail_cell(unsigned trail) {
  if (trail >= 0x40 && trail <= 0x7E)
    return trail - 0x1F;
  if (trail >= 0x80 && trail <= 0x9E)
    return trail - 0x20;
  if (trail >= 0x9F && trail <= 0xFC)
    return 0x100 + trail - 0x7E;
  return 0;
}

/* The rules above as tables of every byte, which the scanner looks up for
   each byte of its input: one load instead of a chain of comparisons. */
struct sjis_tables {
  bool lead[256];
  std::uint8_t lead_row[256];
  std::uint16_t trail_cell[256];
};

constexpr sjis_tables make_sjis_tables() {
  sjis_tables tables{};
  for (unsigned b = 0; b < 256; ++b) {
    tables.lead[b] = sjis_is_lead(b);
    tables.lead_row[b] = static_cast<std::uint8_t>(sjis_lead_row(b));
    tables.trail_cell[b] = static_cast<std::uint16_t>(sjis_trail_cell(b));
  }
  return tables;
}

inline constexpr sjis_tables sjis_table = make_sjis_tables();

/* Whether the byte begins a Shift_JIS pair. */
constexpr bool is_lead_byte(unsigned char byte) { return sjis_table.lead[byte]; }

/* The JIS X 0208 code of a Shift_JIS pair (lead byte high), or 0. */
constexpr std::uint16_t sjis_to_jis(std::uint16_t pair) {
  const unsigned row = sjis_table.lead_row[pair >> 8];
  const unsigned cell = sjis_table.trail_cell[pair & 0xFF];
  return row && cell ? static_cast<std::uint16_t>((row << 8) + cell) : 0;
}

/* The Shift_JIS pair of a JIS X 0208 code (both bytes 21h-7Eh). */
constexpr std::uint16_t jis_to_sjis_pair(unsigned code) {
  const unsigned row = code >> 8, column = code & 0xFF;
  const unsigned lead = row <= 0x5E ? (row + 0xE1) / 2 : (row + 0x161) / 2;
  const unsigned trail = row % 2 ? column + (column >= 0x60 ? 0x20 : 0x1F) : column + 0x7E;
  return static_cast<std::uint16_t>(lead << 8 | trail);
}

static_assert(sjis_to_jis(0x82A0) == 0x2422 && sjis_to_jis(0xEFFC) == 0x7E7E);
static_assert(jis_to_sjis_pair(0x2422) == 0x82A0 && jis_to_sjis_pair(0x7E7E) == 0xEFFC);
static_assert(jis_to_sjis_pair(0x3021) == 0x889F && jis_to_sjis_pair(0x5F21) == 0xE040);
#endif

#endif
