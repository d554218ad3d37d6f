// The OS/2 table: the metrics Windows reads, and the Unicode blocks and code
// pages the font covers.
#include <algorithm>

#include "font/truetype/sfnt.h"

namespace {

// The Unicode blocks of the OS/2 table's bits that a PC-98's characters come
// from.
struct unicode_block {
  int bit;
  char32_t first, last;
};
constexpr unicode_block blocks[] = {
    {0, 0x0000, 0x007F},     {1, 0x0080, 0x00FF},   {2, 0x0100, 0x017F},  {7, 0x0370, 0x03FF},
    {9, 0x0400, 0x04FF},     {31, 0x2000, 0x206F},  {32, 0x2070, 0x209F}, {35, 0x2100, 0x214F},
    {36, 0x2150, 0x218F},    {37, 0x2190, 0x21FF},  {38, 0x2200, 0x22FF}, {39, 0x2300, 0x23FF},
    {40, 0x2400, 0x243F},    {42, 0x2460, 0x24FF},  {43, 0x2500, 0x257F}, {44, 0x2580, 0x259F},
    {45, 0x25A0, 0x25FF},    {46, 0x2600, 0x26FF},  {47, 0x2700, 0x27BF}, {48, 0x3000, 0x303F},
    {49, 0x3040, 0x309F},    {50, 0x30A0, 0x30FF},  {54, 0x3200, 0x32FF}, {55, 0x3300, 0x33FF},
    {59, 0x4E00, 0x9FFF},    {60, 0xE000, 0xF8FF},  {61, 0xF900, 0xFAFF}, {68, 0xFF00, 0xFFEF},
    {57, 0x10000, 0x10FFFF}, {90, 0xF0000, 0xFFFFD}};

// Code page 1252 (Latin 1) for ASCII's letters, 932 (JIS) for kana or kanji.
constexpr int latin_1_page = 0, jis_page = 17;

// Whether the cmap maps a code point from first to last: a glyph's own or
// one of its further ones.
bool covers(const std::vector<sfnt_glyph> &glyphs, char32_t first, char32_t last) {
  const auto within = [&](char32_t c) { return c >= first && c <= last; };
  return std::any_of(glyphs.begin() + 1, glyphs.end(), [&](const sfnt_glyph &g) {
    return within(g.code) || std::any_of(g.also.begin(), g.also.end(), within);
  });
}

// The top of the glyph of c, or 0 where the font has none.
int top_of(const std::vector<sfnt_glyph> &glyphs, char32_t c) {
  for (const sfnt_glyph &g : glyphs)
    if (g.code == c)
      return g.y_max;
  return 0;
}

} // namespace

sfnt_table os2_table(const std::vector<sfnt_glyph> &glyphs, const sfnt_metrics &metrics) {
  std::uint32_t ranges[4] = {}, pages[2] = {};
  for (const unicode_block &b : blocks)
    if (covers(glyphs, b.first, b.last))
      ranges[b.bit / 32] |= 1u << b.bit % 32;
  if (covers(glyphs, U'A', U'Z'))
    pages[0] |= 1u << latin_1_page;
  if (covers(glyphs, 0x3040, 0x30FF) || covers(glyphs, 0x4E00, 0x9FFF))
    pages[0] |= 1u << jis_page;
  // The least and greatest code points of the cmap.
  char32_t first = 0xFFFF, last = 0;
  const auto take = [&](char32_t c) {
    first = std::min(first, c);
    last = std::max(last, c);
  };
  for (const sfnt_glyph &g : glyphs) {
    if (g.code) {
      take(g.code);
      std::for_each(g.also.begin(), g.also.end(), take);
    }
  }
  const int half_em = units_per_em / 2;
  table_bytes t;
  t.u16(4);          // version
  t.i16(half_width); // xAvgCharWidth: as the platforms' fixed-pitch Japanese fonts give it
  t.u16(400);        // usWeightClass: regular
  t.u16(5);          // usWidthClass: medium
  t.u16(0);          // fsType: installable, no restriction on embedding
  // Sub- and superscripts at half size, a strikeout one dot thick.
  t.i16(half_em);           // ySubscriptXSize
  t.i16(half_em);           // ySubscriptYSize
  t.i16(0);                 // ySubscriptXOffset
  t.i16(2 * units_per_dot); // ySubscriptYOffset
  t.i16(half_em);           // ySuperscriptXSize
  t.i16(half_em);           // ySuperscriptYSize
  t.i16(0);                 // ySuperscriptXOffset
  t.i16(7 * units_per_dot); // ySuperscriptYOffset
  t.i16(units_per_dot);     // yStrikeoutSize
  t.i16(5 * units_per_dot); // yStrikeoutPosition
  t.i16(0);                 // sFamilyClass: no classification
  // PANOSE: Latin text, and monospaced where the font is; the rest "any".
  const bool fixed = fixed_pitch(glyphs);
  t.u8(2);             // bFamilyType: Latin text
  t.u8(0);             // bSerifStyle
  t.u8(0);             // bWeight
  t.u8(fixed ? 9 : 0); // bProportion: monospaced
  for (int rest = 0; rest < 6; ++rest)
    t.u8(0);          // bContrast, bStrokeVariation, bArmStyle, bLetterform, bMidline, bXHeight
  t.u32(ranges[0]);   // ulUnicodeRange1
  t.u32(ranges[1]);   // ulUnicodeRange2
  t.u32(ranges[2]);   // ulUnicodeRange3
  t.u32(ranges[3]);   // ulUnicodeRange4
  t.tag("NONE");      // achVendID
  t.u16(0x40 | 0x80); // fsSelection: REGULAR, USE_TYPO_METRICS
  t.u16(std::min<char32_t>(first, 0xFFFF));      // usFirstCharIndex
  t.u16(std::min<char32_t>(last, 0xFFFF));       // usLastCharIndex
  t.i16(metrics.ascent);                         // sTypoAscender
  t.i16(-metrics.descent);                       // sTypoDescender
  t.i16(0);                                      // sTypoLineGap
  t.u16(static_cast<unsigned>(metrics.ascent));  // usWinAscent
  t.u16(static_cast<unsigned>(metrics.descent)); // usWinDescent
  t.u32(pages[0]);                               // ulCodePageRange1
  t.u32(pages[1]);                               // ulCodePageRange2
  t.i16(top_of(glyphs, U'x'));                   // sxHeight
  t.i16(top_of(glyphs, U'H'));                   // sCapHeight
  // The geta mark stands for a character the font lacks, where it has one.
  t.u16(covers(glyphs, 0x3013, 0x3013) ? 0x3013 : 0); // usDefaultChar
  t.u16(U' ');                                        // usBreakChar
  t.u16(0); // usMaxContext: no glyph depends on its neighbours
  return {"OS/2", std::move(t.bytes)};
}
