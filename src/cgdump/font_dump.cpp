#include "cgdump/font_dump.h"

#include <cstring>

#include "font/character_generator.h"
#include "font/character_set.h"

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

// Where the name in path begins: past its last separator. The second byte of
// a Shift_JIS pair (a Japanese name) may be a backslash's byte, and is no
// separator.
std::size_t name_start(const char *path) {
  std::size_t start = 0;
  for (std::size_t i = 0; path[i]; ++i) {
    if (sjis_is_lead(static_cast<unsigned char>(path[i])) && path[i + 1]) {
      ++i;
      continue;
    }
    if (is_separator(path[i]))
      start = i + 1;
  }
  return start;
}

// The bytes a name may hold besides letters, digits and Shift_JIS pairs.
bool is_name_punctuation(char c) {
  for (const char *p = "!#$%&'()-@^_`{}~"; *p; ++p)
    if (c == *p)
      return true;
  return false;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the base name (before any extension) of name, length bytes long,
// is that of one of DOS's devices, which every folder holds, whatever the
// extension. MS-DOS programs have no strcmp().
bool is_device_name(const char *name, std::size_t length) {
  static const char devices[][5] = {"CON", "PRN", "AUX", "NUL", "COM#", "LPT#"};
  for (const char *device : devices) {
    std::size_t i = 0;
    for (; i < length && device[i]; ++i)
      if (device[i] == '#' ? name[i] < '1' || name[i] > '9' : upper(name[i]) != device[i])
        break;
    if (i == length && !device[i])
      return true;
  }
  return false;
}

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
  std::size_t end = name_start(path);
  std::memcpy(directory, path, end);
  // A path with no directory, or only a drive: the current directory.
  if (end == 0 || path[end - 1] == ':') {
    directory[end++] = '.';
    directory[end++] = '\\';
  }
  directory[end] = 0;
}

const char *dump_name_fault(const char *path) {
  for (const char *p = path; *p; ++p)
    if (*p == '*' || *p == '?')
      return "a wildcard names no one file";
  const char *const name = path + name_start(path);
  if (!*name || (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))))
    return "names a folder, not a file";
  std::size_t base = 0, extension = 0;
  bool dot = false;
  for (const char *p = name; *p; ++p) {
    std::size_t &length = dot ? extension : base;
    const auto byte = static_cast<unsigned char>(*p);
    if (*p == '.' && !dot && p != name) {
      dot = true;
      continue;
    }
    if (sjis_is_lead(byte) && p[1]) {
      length += 2;
      ++p;
    } else if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
               (byte >= '0' && byte <= '9') || byte >= 0x80 || is_name_punctuation(*p)) {
      ++length;
    } else {
      return "not an MS-DOS file name (a character DOS does not take in one)";
    }
  }
  if (base > 8 || extension > 3)
    return "not an MS-DOS file name (longer than 8 characters, a dot and 3 more)";
  if (is_device_name(name, base))
    return "a device, not a file";
  return nullptr;
}
