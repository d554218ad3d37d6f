#include "cgdump/font_dump.h"

#include <cstring>

#include "font/character_generator.h"

namespace {

// The codes of a part, and where it lies in a dump.
struct dump_part {
  std::uint16_t first_code, last_code;
  std::size_t offset, size;
};

dump_part part_of(unsigned part) {
  if (part == 0)
    return {0x0000, 0x00FF, font_rom_ank8_offset, font_rom_ank16_offset - font_rom_ank8_offset};
  if (part == 1)
    return {0x8000, 0x80FF, font_rom_ank16_offset, dump_part_limit};
  const unsigned row = font_rom_first_row + part - 2;
  return {static_cast<std::uint16_t>(row << 8 | JIS_FIRST_BYTE),
          static_cast<std::uint16_t>(row << 8 | JIS_LAST_BYTE),
          font_rom_cell_offset(row, FONT_ROM_FIRST_COLUMN), font_rom_row_stride};
}

// Puts record into its cell, where the character generator serves it from.
// A one-byte code's cell holds 8 dots per row; a JIS cell takes the record's
// width.
void put_pattern(unsigned char *cell, const pattern_cell &where, const font_pattern &record) {
  const std::size_t rows = where.height * 8u;
  if (where.offset < font_rom_kanji_offset || record.width == 1) {
    std::memcpy(cell, record.bits, rows);
    return;
  }
  constexpr std::size_t half = font_rom_cell_size / 2;
  for (std::size_t row = 0; row < rows; ++row) {
    cell[row] = record.bits[2 * row];
    cell[half + row] = record.bits[2 * row + 1];
  }
}

bool is_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

} // namespace

std::size_t make_dump_part(unsigned number, unsigned char *bytes, pattern_source source) {
  const dump_part part = part_of(number);
  std::memset(bytes, 0, part.size);
  for (unsigned code = part.first_code; code <= part.last_code; ++code) {
    font_pattern record{};
    source(static_cast<std::uint16_t>(code), &record);
    const pattern_cell where = pattern_cell_of(static_cast<std::uint16_t>(code));
    put_pattern(bytes + (where.offset - part.offset), where, record);
  }
  return part.size;
}

void dump_directory(const char *path, char *directory) {
  std::size_t end = 0;
  for (std::size_t i = 0; path[i]; ++i)
    if (is_separator(path[i]))
      end = i + 1;
  std::memcpy(directory, path, end);
  // A path with no directory, or only a drive: the current directory.
  if (end == 0 || path[end - 1] == ':') {
    directory[end++] = '.';
    directory[end++] = '\\';
  }
  directory[end] = 0;
}
