/*
 * Builds a font image part by part from the patterns a source supplies: two one-byte sets first,
 * then one row of two-byte cells for each further part. Each part is made in the caller's buffer
 * and its size returned. A separate helper derives a directory from a path.
 */
#include "platform/dos/font_dump.h"

#include <cstring>

#include "font/character_set.h"

namespace {

constexpr std::size_t ank8_size = font_rom_ank16_offset - font_rom_ank8_offset;
constexpr unsigned one_byte_codes = 256;

font_pattern ask(pattern_source source, std::uint16_t code) {
  // Cleared first, so a code the source leaves unanswered gives zero bits.
  font_pattern record{};
  source(code, &record);
  return record;
}

// A one-byte set: the first size / 256 bytes of each code's dot rows.
std::size_t make_one_byte_set(unsigned char *bytes, std::size_t size, std::uint16_t high,
                              pattern_source source) {
  const std::size_t each = size / one_byte_codes;
  for (unsigned code = 0; code < one_byte_codes; ++code) {
    const font_pattern record = ask(source, static_cast<std::uint16_t>(high | code));
    std::memcpy(bytes + code * each, record.bits, each);
  }
  return size;
}

void put_cell(unsigned char *cell, const font_pattern &record) {
  constexpr std::size_t half = font_rom_cell_size / 2;
  // Fills only the left half; the right stays zero from make_row's memset.
  if (record.width == 1) {
    std::memcpy(cell, record.bits, half);
    return;
  }
  // The record alternates left and right bytes, the cell holds all left ones first: bits 0, 1, 2,
  // 3 go to cell[0], cell[half], cell[1], cell[half + 1].
  for (std::size_t row = 0; row < half; ++row) {
    cell[row] = record.bits[2 * row];
    cell[half + row] = record.bits[2 * row + 1];
  }
}

std::size_t make_row(unsigned char *bytes, unsigned row, pattern_source source) {
  std::memset(bytes, 0, font_rom_row_stride);
  for (unsigned column = JIS_FIRST_BYTE; column <= JIS_LAST_BYTE; ++column) {
    const font_pattern record = ask(source, static_cast<std::uint16_t>(row << 8 | column));
    // Subtracting the row's first cell offset makes the position relative to bytes, which holds
    // this row alone.
    put_cell(bytes + font_rom_cell_offset(row, column) - font_rom_cell_offset(row, FONT_ROM_FIRST_COLUMN),
             record);
  }
  return font_rom_row_stride;
}

bool is_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

} // namespace

std::size_t make_dump_part(unsigned part, unsigned char *bytes, pattern_source source) {
  if (part == 0)
    return make_one_byte_set(bytes, ank8_size, 0x0000, source);
  if (part == 1)
    return make_one_byte_set(bytes, dump_part_limit, 0x8000, source);
  return make_row(bytes, font_rom_first_row + part - 2, source);
}

void dump_directory(const char *path, char *directory) {
  std::size_t end = 0;
  for (std::size_t i = 0; path[i]; ++i)
    if (is_separator(path[i]))
      end = i + 1;
  std::memcpy(directory, path, end);
  // A drive's current directory, or this one.
  if (end == 0 || path[end - 1] == ':') {
    // "C:FONT" becomes "C:.\" and "FONT" becomes ".\", so directory may need two characters more
    // than path, besides the terminator.
    directory[end++] = '.';
    directory[end++] = '\\';
  }
  directory[end] = 0;
}
