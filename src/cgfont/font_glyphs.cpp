#include "cgfont/font_glyphs.h"

#include <algorithm>
#include <map>
#include <span>

#include "cgfont/cells.h"

namespace {

struct range {
  char32_t first, last;
};

bool in_ranges(char32_t c, std::span<const range> ranges) {
  for (const range &r : ranges)
    if (c >= r.first && c <= r.last)
      return true;
  return false;
}

// The East Asian Wide and Fullwidth ranges, to which wcwidth gives 2 columns.
constexpr range wide[] = {
    {0x1100, 0x115F},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3040, 0xA4CF},  {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},  {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};

// East Asian Ambiguous, of the blocks the machine's characters come from:
// one column in most terminals, two in a terminal set for CJK.
constexpr range ambiguous[] = {
    {0x00A1, 0x00A1}, {0x00A4, 0x00A4}, {0x00A7, 0x00A8}, {0x00AA, 0x00AA}, {0x00AD, 0x00AE},
    {0x00B0, 0x00B4}, {0x00B6, 0x00BA}, {0x00BC, 0x00BF}, {0x00C6, 0x00C6}, {0x00D0, 0x00D0},
    {0x00D7, 0x00D8}, {0x00DE, 0x00E1}, {0x00E6, 0x00E6}, {0x00E8, 0x00EA}, {0x00EC, 0x00ED},
    {0x00F0, 0x00F0}, {0x00F2, 0x00F3}, {0x00F7, 0x00FA}, {0x00FC, 0x00FC}, {0x00FE, 0x00FE},
    {0x0391, 0x03A9}, {0x03B1, 0x03C9}, {0x0401, 0x0401}, {0x0410, 0x044F}, {0x0451, 0x0451},
    {0x2010, 0x2010}, {0x2013, 0x2016}, {0x2018, 0x2019}, {0x201C, 0x201D}, {0x2020, 0x2022},
    {0x2024, 0x2027}, {0x2030, 0x2030}, {0x2032, 0x2033}, {0x2035, 0x2035}, {0x203B, 0x203B},
    {0x203E, 0x203E}, {0x2103, 0x2103}, {0x2105, 0x2105}, {0x2109, 0x2109}, {0x2113, 0x2113},
    {0x2116, 0x2116}, {0x2121, 0x2122}, {0x2126, 0x2126}, {0x212B, 0x212B}, {0x2153, 0x2154},
    {0x215B, 0x215E}, {0x2160, 0x216B}, {0x2170, 0x2179}, {0x2190, 0x2199}, {0x21B8, 0x21B9},
    {0x21D2, 0x21D2}, {0x21D4, 0x21D4}, {0x21E7, 0x21E7}, {0x2200, 0x2200}, {0x2202, 0x2203},
    {0x2207, 0x2208}, {0x220B, 0x220B}, {0x220F, 0x220F}, {0x2211, 0x2211}, {0x2215, 0x2215},
    {0x221A, 0x221A}, {0x221D, 0x2220}, {0x2223, 0x2223}, {0x2225, 0x2225}, {0x2227, 0x222C},
    {0x222E, 0x222E}, {0x2234, 0x2237}, {0x223C, 0x223D}, {0x2248, 0x2248}, {0x224C, 0x224C},
    {0x2252, 0x2252}, {0x2260, 0x2261}, {0x2264, 0x2267}, {0x226A, 0x226B}, {0x226E, 0x226F},
    {0x2282, 0x2283}, {0x2286, 0x2287}, {0x2295, 0x2295}, {0x2299, 0x2299}, {0x22A5, 0x22A5},
    {0x22BF, 0x22BF}, {0x2312, 0x2312}, {0x2460, 0x24E9}, {0x24EB, 0x254B}, {0x2550, 0x2573},
    {0x2580, 0x258F}, {0x2592, 0x2595}, {0x25A0, 0x25A1}, {0x25A3, 0x25A9}, {0x25B2, 0x25B3},
    {0x25B6, 0x25B7}, {0x25BC, 0x25BD}, {0x25C0, 0x25C1}, {0x25C6, 0x25C8}, {0x25CB, 0x25CB},
    {0x25CE, 0x25D1}, {0x25E2, 0x25E5}, {0x25EF, 0x25EF}, {0x2605, 0x2606}, {0x2609, 0x2609},
    {0x260E, 0x260F}, {0x261C, 0x261C}, {0x261E, 0x261E}, {0x2640, 0x2640}, {0x2642, 0x2642},
    {0x2660, 0x2661}, {0x2663, 0x2665}, {0x2667, 0x266A}, {0x266C, 0x266D}, {0x266F, 0x266F},
    {0x273D, 0x273D}, {0x2776, 0x277F}, {0xE000, 0xF8FF}, {0xFFFD, 0xFFFD}};

// The dots across that a terminal gives the character: 16 for two columns.
int terminal_dots(char32_t c, bool wide_ambiguous) {
  if (in_ranges(c, wide) || (wide_ambiguous && in_ranges(c, ambiguous)))
    return 16;
  return 8;
}

bool is_space(char32_t c) { return c == 0x20 || c == 0x3000; }

font_glyph glyph_of(char32_t c, const cell_dots &p) { return {c, p.width, p.height, p.rows}; }

// The glyphs of the cells of sets, and of the cells of private_sets each at
// its private code point. A cell the image leaves blank where the machine
// holds a character (but a space) is a blank glyph at its private code
// point, so that the font gives it back blank; one where the machine holds
// nothing gives no glyph.
std::vector<font_glyph> glyphs_of(const font_image &image, std::span<const cell_set> sets,
                                  std::span<const cell_set> private_sets, cell_set one_byte_set,
                                  bool wide_ambiguous) {
  struct form {
    std::uint16_t code;
    cell_dots dots;
  };
  std::map<char32_t, std::vector<form>> held;
  std::vector<font_glyph> glyphs;
  for (const cell_set set : sets)
    for (const std::uint16_t code : codes_of(set)) {
      const char32_t c = held_character(code);
      const cell_dots p = cell_dots_of(image, code);
      if (c && (!is_blank(p) || is_space(c)))
        held[c].push_back({code, p});
      else if (c || !is_blank(p))
        glyphs.push_back(glyph_of(private_code_point(code), p));
    }
  for (const cell_set set : private_sets)
    for (const std::uint16_t code : codes_of(set))
      if (const cell_dots p = cell_dots_of(image, code); held_character(code) || !is_blank(p))
        glyphs.push_back(glyph_of(private_code_point(code), p));
  std::map<std::uint16_t, std::size_t> glyph_of_cell;
  std::map<char32_t, std::size_t> glyph_of_character;
  for (const auto &[c, forms] : held) {
    const form *chosen = &forms.front();
    for (const form &f : forms)
      if (f.dots.width == terminal_dots(c, wide_ambiguous)) {
        chosen = &f;
        break;
      }
    glyph_of_character[c] = glyphs.size() + static_cast<std::size_t>(chosen - forms.data());
    for (const form &f : forms) {
      glyph_of_cell[f.code] = glyphs.size();
      glyphs.push_back(glyph_of(&f == chosen ? c : private_code_point(f.code), f.dots));
    }
  }
  // A printable ASCII character that no cell holds is reached at the glyph
  // of its byte's cell, as the machine shows that byte.
  for (char32_t c = 0x20; c <= 0x7E; ++c)
    if (const auto at = glyph_of_cell.find(static_cast<std::uint16_t>(one_byte_set | c));
        !held.contains(c) && at != glyph_of_cell.end())
      glyphs[at->second].also.push_back(c);
  for (const two_forms &f : characters_of_two_forms())
    if (glyph_of_character.contains(f.code_page_932) && !held.contains(f.jis))
      glyphs[glyph_of_character[f.code_page_932]].also.push_back(f.jis);
  std::sort(glyphs.begin(), glyphs.end(),
            [](const font_glyph &a, const font_glyph &b) { return a.code < b.code; });
  return glyphs;
}

} // namespace

std::vector<font_glyph> sixteen_dot_glyphs(const font_image &image, bool wide_ambiguous) {
  std::vector<cell_set> sets = all_sets();
  std::erase(sets, ank8_set);
  std::vector<cell_set> private_sets;
  if (image.has_ank8)
    private_sets.push_back(ank8_set);
  return glyphs_of(image, sets, private_sets, ank16_set, wide_ambiguous);
}

std::vector<font_glyph> eight_dot_glyphs(const font_image &image) {
  const cell_set sets[] = {ank8_set};
  return glyphs_of(image, sets, {}, ank8_set, false);
}
