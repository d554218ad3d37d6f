/*
 * Turns the character generator's pattern records into 16-bit dot rows and back, and maps cell
 * codes to sets, characters, Shift_JIS and private code points. Reading and writing a cell share
 * one record layout: height and width in units of 8 dots, then the rows from byte 2. Character
 * lookups go through one table, parsed from built-in text at the first lookup and kept from then
 * on.
 */
#include "cgfont/cells.h"

#include <cstdio>
#include <cstdlib>

#include "cgfont/cgfont.h"
#include "font/cell_table.h"
#include "font/character_generator.h"
#include "font/character_set.h"
#include "font/font_rom.h"

extern "C" const char cgfont_cell_table[];

namespace {

// A table that cannot be read ends the program, so callers never get a partial one.
const cell_characters &table() {
  static const cell_characters cells = [] {
    cell_characters read;
    if (const failure failed = read_cell_table(cgfont_cell_table, read)) {
      // Built in from fonts/cells.txt, which the generator writes and the tests check.
      report_failure(program_name, "the built-in table of cells", failed);
      std::exit(status_trouble);
    }
    return read;
  }();
  return cells;
}

} // namespace

// A row's low byte stays 0 for codes_of() to OR the column in: row 30h is 3000h, and its column
// 24h is 3024h.
std::vector<cell_set> all_sets() {
  std::vector<cell_set> sets{ank8_set, ank16_set};
  for (unsigned row = font_rom_first_row; row <= font_rom_last_row; ++row)
    sets.push_back(static_cast<cell_set>(row << 8));
  return sets;
}

std::vector<std::uint16_t> codes_of(cell_set set) {
  std::vector<std::uint16_t> codes;
  if (is_one_byte_code(set))
    for (unsigned low = 0; low < 256; ++low)
      codes.push_back(static_cast<std::uint16_t>(set | low));
  else
    for (unsigned column = JIS_FIRST_BYTE; column <= JIS_LAST_BYTE; ++column)
      codes.push_back(static_cast<std::uint16_t>(set | column));
  return codes;
}

bool is_blank(const cell_dots &p) {
  for (const std::uint16_t row : p.rows)
    if (row)
      return false;
  return true;
}

cell_dots cell_dots_of(const font_image &image, std::uint16_t code) {
  std::uint8_t record[2 + 32];
  read_character_pattern(image.bytes.data(), code, record);
  cell_dots p;
  p.height = 8 * record[0];
  p.width = 8 * record[1];
  // An 8-dot row goes in the high byte, so the leftmost dot is bit 15 at either width: 81h becomes
  // 8100h.
  for (int y = 0; y < p.height; ++y)
    p.rows[y] = static_cast<std::uint16_t>(
        record[1] == 2 ? record[2 + 2 * y] << 8 | record[3 + 2 * y] : record[2 + y] << 8);
  return p;
}

void put_cell_dots(font_image &image, std::uint16_t code, const cell_dots &p) {
  std::uint8_t record[2 + 32];
  // Read first for the width, which comes from the image and not from p.width; rows past p.height
  // also keep their dots.
  read_character_pattern(image.bytes.data(), code, record);
  for (int y = 0; y < p.height; ++y) {
    if (record[1] == 2) {
      record[2 + 2 * y] = static_cast<std::uint8_t>(p.rows[y] >> 8);
      record[3 + 2 * y] = static_cast<std::uint8_t>(p.rows[y]);
    } else {
      record[2 + y] = static_cast<std::uint8_t>(p.rows[y] >> 8);
    }
  }
  write_character_pattern(image.bytes.data(), code, record);
}

char32_t held_character(std::uint16_t code) { return table()[code]; }

unsigned shift_jis_of(std::uint16_t code) {
  return is_jis_code(code) ? jis_to_sjis_pair(code) : code & 0xFF;
}

bool cell_of_private_code_point(char32_t c, std::uint16_t &code) {
  // Checked before the cast, which would otherwise drop high bits; code is left unchanged on
  // false. U+F8041 gives 8041h.
  if (c < 0xF0000 || c > 0xFFFFF)
    return false;
  const auto cell = static_cast<std::uint16_t>(c - 0xF0000);
  if (cell >> 8 != 0x00 && cell >> 8 != 0x80 &&
      !(is_jis_code(cell) && cell >> 8 >= font_rom_first_row && cell >> 8 <= font_rom_last_row))
    return false;
  code = cell;
  return true;
}

std::span<const two_forms> characters_of_two_forms() {
  // Static, since the returned span only points at the array.
  static constexpr two_forms forms[] = {
      {U'\uFF5E', U'\u301C'}, // ～ 〜
      {U'\uFF0D', U'\u2212'}, // － −
      {U'\u2225', U'\u2016'}, // ∥ ‖
      {U'\u2015', U'\u2014'}, // ― —
      {U'\uFFE0', U'\u00A2'}, // ￠ ¢
      {U'\uFFE1', U'\u00A3'}, // ￡ £
      {U'\uFFE2', U'\u00AC'}, // ￢ ¬
  };
  return forms;
}
