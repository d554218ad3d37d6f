// The cmap table: code points to glyphs, in a format-4 subtable for the
// Basic Multilingual Plane and a format-12 one for every plane.
#include <algorithm>
#include <bit>

#include "font/truetype/sfnt.h"

namespace {

// Consecutive code points that map to consecutive glyphs.
struct run {
  char32_t first, last;
  unsigned glyph; // of the first
};

std::vector<run> runs_of(const std::vector<sfnt_glyph> &glyphs, char32_t below) {
  struct mapping {
    char32_t c;
    unsigned glyph;
  };
  std::vector<mapping> mappings;
  for (unsigned id = 1; id < glyphs.size(); ++id) { // .notdef has no code point
    mappings.push_back({glyphs[id].code, id});
    for (const char32_t c : glyphs[id].also)
      mappings.push_back({c, id});
  }
  std::sort(mappings.begin(), mappings.end(),
            [](const mapping &a, const mapping &b) { return a.c < b.c; });
  std::vector<run> runs;
  for (const auto &[c, id] : mappings) {
    if (c >= below)
      continue;
    if (!runs.empty() && runs.back().last + 1 == c &&
        runs.back().glyph + (c - runs.back().first) == id)
      runs.back().last = c;
    else
      runs.push_back({c, c, id});
  }
  return runs;
}

// A segment for each run, each by its delta from code point to glyph, and the
// segment of FFFFh that ends every table. A font image holds fewer than 8,000
// characters, so the segments fit the subtable's 64 KiB.
std::vector<unsigned char> format_4(const std::vector<sfnt_glyph> &glyphs) {
  std::vector<run> runs = runs_of(glyphs, 0xFFFF);
  runs.push_back({0xFFFF, 0xFFFF, 0});
  const unsigned segments = static_cast<unsigned>(runs.size());
  const unsigned search_range = 2 * std::bit_floor(segments);
  table_bytes t;
  t.u16(4);                                                         // format
  t.u16(16 + 8 * segments);                                         // length
  t.u16(0);                                                         // language
  t.u16(2 * segments);                                              // segCountX2
  t.u16(search_range);                                              // searchRange
  t.u16(static_cast<unsigned>(std::countr_zero(search_range / 2))); // entrySelector
  t.u16(2 * segments - search_range);                               // rangeShift
  for (const run &r : runs)
    t.u16(r.last); // endCode
  t.u16(0);        // reservedPad
  for (const run &r : runs)
    t.u16(r.first); // startCode
  for (const run &r : runs)
    t.u16(r.first == 0xFFFF ? 1 : (r.glyph - r.first) & 0xFFFF); // idDelta
  for (std::size_t i = 0; i < runs.size(); ++i)
    t.u16(0); // idRangeOffset: by the delta alone
  return t.bytes;
}

std::vector<unsigned char> format_12(const std::vector<sfnt_glyph> &glyphs) {
  const std::vector<run> runs = runs_of(glyphs, 0x110000);
  table_bytes t;
  t.u16(12);                                                // format
  t.u16(0);                                                 // reserved
  t.u32(static_cast<std::uint32_t>(16 + 12 * runs.size())); // length
  t.u32(0);                                                 // language
  t.u32(static_cast<std::uint32_t>(runs.size()));           // numGroups
  for (const run &r : runs) {
    t.u32(r.first); // startCharCode
    t.u32(r.last);  // endCharCode
    t.u32(r.glyph); // startGlyphID
  }
  return t.bytes;
}

} // namespace

sfnt_table cmap_table(const std::vector<sfnt_glyph> &glyphs) {
  const std::vector<unsigned char> bmp = format_4(glyphs), full = format_12(glyphs);
  // Unicode BMP and full repertoire, then Windows' Unicode BMP and full
  // repertoire, each platform's pair sharing the two subtables.
  const std::uint32_t at_bmp = 4 + 4 * 8, at_full = at_bmp + static_cast<std::uint32_t>(bmp.size());
  const struct {
    unsigned platform, encoding;
    std::uint32_t offset;
  } records[] = {{0, 3, at_bmp}, {0, 4, at_full}, {3, 1, at_bmp}, {3, 10, at_full}};
  table_bytes t;
  t.u16(0); // version
  t.u16(4); // numTables
  for (const auto &r : records) {
    t.u16(r.platform); // platformID
    t.u16(r.encoding); // encodingID
    t.u32(r.offset);   // subtableOffset
  }
  t.bytes.insert(t.bytes.end(), bmp.begin(), bmp.end());
  t.bytes.insert(t.bytes.end(), full.begin(), full.end());
  return {"cmap", std::move(t.bytes)};
}
