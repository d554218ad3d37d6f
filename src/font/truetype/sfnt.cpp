// The font file: the table directory, then the tables, each with its
// checksum, and the whole file's in head.
#include <algorithm>
#include <bit>
#include <cstring>

#include "font/truetype/sfnt.h"

// Joins finished tables into one TrueType file: sfnt_file sorts them, writes a directory from
// offsets worked out in advance, appends the padded tables and patches head last. The same
// checksum routine serves the directory's entries and the final sum. The two glyph functions stand
// apart, answering questions for the table builders.
std::size_t sfnt_glyph::points() const {
  std::size_t n = 0;
  for (const auto &contour : contours)
    n += contour.size();
  return n;
}

// A mix of half and double widths still counts as fixed; post and OS/2 both ask here, so they
// agree.
bool fixed_pitch(const std::vector<sfnt_glyph> &glyphs) {
  return std::all_of(glyphs.begin(), glyphs.end(), [](const sfnt_glyph &g) {
    return g.advance == half_width || g.advance == 2 * half_width;
  });
}

namespace {

// The sum of the bytes as big-endian words of four, the last padded with
// zeros.
std::uint32_t checksum(const std::vector<unsigned char> &bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
      word = word << 8 | (i + k < bytes.size() ? bytes[i + k] : 0);
    sum += word;
  }
  return sum;
}

void put_u32_at(std::vector<unsigned char> &bytes, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k)
    bytes[at + k] = static_cast<unsigned char>(v >> (24 - 8 * k));
}

} // namespace

std::vector<unsigned char> sfnt_file(std::vector<sfnt_table> tables) {
  // Byte order puts OS/2 before cmap, capitals preceding small letters.
  std::sort(tables.begin(), tables.end(),
            [](const sfnt_table &a, const sfnt_table &b) { return std::strcmp(a.tag, b.tag) < 0; });
  const unsigned count = static_cast<unsigned>(tables.size());
  // 11 tables give 16 * 8 = 128, entrySelector 3 and rangeShift 176 - 128 = 48.
  const unsigned search_range = 16 * std::bit_floor(count);
  table_bytes file;
  file.u32(0x00010000);                                                 // sfntVersion: TrueType
  file.u16(count);                                                      // numTables
  file.u16(search_range);                                               // searchRange
  file.u16(static_cast<unsigned>(std::countr_zero(search_range / 16))); // entrySelector
  file.u16(16 * count - search_range);                                  // rangeShift
  std::size_t offset = 12 + 16 * tables.size(), head_at = 0;
  for (const sfnt_table &t : tables) {
    file.tag(t.tag);                                      // tableTag
    file.u32(checksum(t.bytes));                          // checksum
    file.u32(static_cast<std::uint32_t>(offset));         // offset
    file.u32(static_cast<std::uint32_t>(t.bytes.size())); // length
    if (std::strcmp(t.tag, "head") == 0)
      head_at = offset;
    // Must round as the padding below does (5 bytes take 8), or later offsets would miss their
    // tables.
    offset += (t.bytes.size() + 3) / 4 * 4;
  }
  for (const sfnt_table &t : tables) {
    file.bytes.insert(file.bytes.end(), t.bytes.begin(), t.bytes.end());
    while (file.bytes.size() % 4)
      file.u8(0);
  }
  // Needs a head table among the tables. Its checkSumAdjustment, at byte 8, is still 0 from
  // head_table, so this sum and head's directory checksum both count it as zero.
  put_u32_at(file.bytes, head_at + 8, 0xB1B0AFBA - checksum(file.bytes));
  return file.bytes;
}
