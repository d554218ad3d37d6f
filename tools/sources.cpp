#include "sources.h"

#include <array>

namespace {

using list = std::span<const std::uint32_t>;

constexpr source from(std::uint16_t first, std::uint16_t last, font_id font, std::uint32_t code,
                      const char *note = nullptr) {
  return {first, last, how::font, font, code, {}, note};
}
constexpr source from_list(std::uint16_t first, std::uint16_t last, font_id font, list chars) {
  return {first, last, how::font_list, font, 0, chars};
}
constexpr source drawn(std::uint16_t first, std::uint16_t last, how what, std::uint32_t code = 0) {
  return {first, last, what, font_id::count, code};
}
constexpr source drawn_list(std::uint16_t first, std::uint16_t last, how what, list chars) {
  return {first, last, what, font_id::count, 0, chars};
}
constexpr source nec(std::uint16_t first, std::uint16_t last) { return {first, last, how::nec}; }
constexpr source empty(std::uint16_t first, std::uint16_t last, const char *why) {
  return {first, last, how::empty, font_id::count, 0, {}, why};
}
constexpr source added_1983(std::uint16_t first, std::uint16_t last) {
  return {first, last, how::added_1983};
}

constexpr font_file files[] = {
    {"shnmk16", encoding::jis_x0208}, {"shnm8x16r", encoding::jis_x0201},
    {"shnm8x16a", encoding::latin1},  {"misaki_gothic", encoding::unicode},
    {"f16", encoding::unicode},       {"h16", encoding::unicode},
    {"jksp16", encoding::jis_x0212},
};

// --- the one-byte codes ------------------------------------------------

// Two letters in one number, the left one in the high byte.
constexpr std::uint32_t letters(const char *two) {
  return static_cast<std::uint32_t>(two[0]) << 8 | static_cast<std::uint32_t>(two[1]);
}

constexpr std::array<std::uint32_t, 27> control_letters = {
    letters("SH"), letters("SX"), letters("EX"), letters("ET"), letters("EQ"), letters("AK"),
    letters("BL"), letters("BS"), letters("HT"), letters("LF"), letters("HM"), letters("CL"),
    letters("CR"), letters("SO"), letters("SI"), letters("DE"), letters("D1"), letters("D2"),
    letters("D3"), letters("D4"), letters("NK"), letters("SN"), letters("EB"), letters("CN"),
    letters("EM"), letters("SB"), letters("EC")};

constexpr std::array<std::uint32_t, 4> arrows = {0x2192, 0x2190, 0x2191, 0x2193};

// JIS X 0201 katakana A1h-DFh as their full-width forms.
constexpr std::array<std::uint32_t, 63> fullwidth_kana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

// 8Fh-93h, 95h-96h and 98h-9Fh: box pieces and arcs.
constexpr std::array<std::uint32_t, 5> tees = {0x253C, 0x2534, 0x252C, 0x2524, 0x251C};
constexpr std::array<std::uint32_t, 2> lines = {0x2500, 0x2502};
constexpr std::array<std::uint32_t, 8> corners = {0x250C, 0x2510, 0x2514, 0x2518,
                                                  0x256D, 0x256E, 0x2570, 0x256F};
// E0h-F7h.
constexpr std::array<std::uint32_t, 24> graphics_e0 = {
    0x2550, 0x255E, 0x256A, 0x2561, 0x25E2, 0x25E3, 0x25E5, 0x25E4, 0x2660, 0x2665, 0x2666, 0x2663,
    0x25CF, 0x25CB, 0x2571, 0x2572, 0x2573, 0x5186, 0x5E74, 0x6708, 0x65E5, 0x6642, 0x5206, 0x79D2};

// The 8x16 font keeps its box pieces at the low codes of a VT100's line-drawing set.
constexpr std::array<std::uint32_t, 5> vt100_tees = {0x0F, 0x17, 0x18, 0x16, 0x15};
constexpr std::array<std::uint32_t, 2> vt100_lines = {0x12, 0x19};
constexpr std::array<std::uint32_t, 4> vt100_corners = {0x0D, 0x0C, 0x0E, 0x0B};

// Row 2Ah from 2A60h: kana that JIS X 0201 lacks, as 8-dot patterns.
constexpr std::array<std::uint32_t, 5> small_and_old_kana = {0x2570, 0x2571, 0x256E, 0x2575,
                                                             0x2576}; // ヰヱヮヵヶ
constexpr std::array<std::uint32_t, 1> kana_u = {0xB3};               // ｳ, for ヴ
constexpr std::array<std::uint32_t, 15> kana_ka_to_to = {0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB,
                                                         0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1,
                                                         0xC2, 0xC3, 0xC4}; // ｶ-ｺ, ｻ-ｿ, ﾀ-ﾄ
constexpr std::array<std::uint32_t, 5> kana_ha_to_ho = {0xCA, 0xCB, 0xCC, 0xCD, 0xCE};

// Row 2Bh: quotation marks and brackets, Shinonome's full-width ones in 8 dots.
constexpr std::array<std::uint32_t, 14> narrow_punctuation = {
    0x2147, 0x2149, 0x2146, 0x2148,                                 // ’ ” ‘ “
    0x214C, 0x214D, 0x2152, 0x2153, 0x2154, 0x2155, 0x2158, 0x2159, // 〔〕〈〉《》『』
    0x215A, 0x215B};                                                // 【】

constexpr std::array<std::uint32_t, 1> space = {0x20};

constexpr const char *blank_cell = "a blank cell on the machine";
constexpr const char *user_defined =
    "the user-defined characters, which programs define while they run (INT 18h function 1Ah)";
constexpr const char *exchanged78 = "the 1978 order: 1983 exchanged the two";
constexpr const char *moved83 =
    "the 1978 order: 1983 moved the kanji to row 74h and put a simpler form here";

constexpr source table[] = {
    // The 8x8 one-byte patterns: misaki's full-width forms, as small as a
    // character of JIS X 0201 can be drawn in 8x8.
    empty(0x0000, 0x0000, blank_cell),
    drawn_list(0x0001, 0x001B, how::control_picture, control_letters),
    from_list(0x001C, 0x001F, font_id::misaki_gothic, arrows),
    empty(0x0020, 0x0020, "the space").showing(space),
    from(0x0021, 0x005B, font_id::misaki_gothic, 0xFF01),
    from(0x005C, 0x005C, font_id::misaki_gothic, 0xFFE5), // the yen sign
    from(0x005D, 0x007B, font_id::misaki_gothic, 0xFF3D),
    // The broken bar and the tilde, as in the 8x16 set.
    from(0x007C, 0x007C, font_id::misaki_gothic, 0xFFE4),
    from(0x007D, 0x007E, font_id::misaki_gothic, 0xFF5D),
    empty(0x007F, 0x007F, blank_cell),
    drawn(0x0080, 0x0087, how::lower_block),
    drawn(0x0088, 0x008E, how::left_block),
    from_list(0x008F, 0x0093, font_id::misaki_gothic, tees),
    drawn(0x0094, 0x0094, how::top_dot_row),
    from_list(0x0095, 0x0096, font_id::misaki_gothic, lines),
    drawn(0x0097, 0x0097, how::right_dot_column),
    from_list(0x0098, 0x009F, font_id::misaki_gothic, corners),
    empty(0x00A0, 0x00A0, blank_cell),
    from_list(0x00A1, 0x00DF, font_id::misaki_gothic, fullwidth_kana),
    from_list(0x00E0, 0x00F7, font_id::misaki_gothic, graphics_e0),
    empty(0x00F8, 0x00FB, blank_cell),
    from(0x00FC, 0x00FC, font_id::misaki_gothic, 0xFF3C), // the backslash
    empty(0x00FD, 0x00FF, blank_cell),

    // The 8x16 one-byte patterns: Shinonome's JIS X 0201 font.
    empty(0x8000, 0x8000, blank_cell),
    drawn(0x8001, 0x801F, how::centred_8x8),
    from(0x8020, 0x807B, font_id::shnm8x16r, 0x20),
    // A PC-98 draws a broken bar and a tilde where JIS X 0201 has the
    // vertical line and the overline; the Latin-1 font of the same design
    // has them.
    from(0x807C, 0x807C, font_id::shnm8x16a, 0xA6),
    from(0x807D, 0x807D, font_id::shnm8x16r, 0x7D),
    from(0x807E, 0x807E, font_id::shnm8x16a, 0x7E),
    empty(0x807F, 0x807F, blank_cell),
    drawn(0x8080, 0x8087, how::lower_block),
    drawn(0x8088, 0x808E, how::left_block),
    from_list(0x808F, 0x8093, font_id::shnm8x16r, vt100_tees).showing(tees),
    drawn(0x8094, 0x8094, how::top_dot_row),
    from_list(0x8095, 0x8096, font_id::shnm8x16r, vt100_lines).showing(lines),
    drawn(0x8097, 0x8097, how::right_dot_column),
    from_list(0x8098, 0x809B, font_id::shnm8x16r, vt100_corners).showing(list(corners).first(4)),
    drawn_list(0x809C, 0x809F, how::box_list, list(corners).subspan(4)),
    empty(0x80A0, 0x80A0, blank_cell),
    from(0x80A1, 0x80DF, font_id::shnm8x16r, 0xA1),
    drawn_list(0x80E0, 0x80E3, how::box_list, list(graphics_e0).first(4)),
    drawn_list(0x80E4, 0x80E7, how::triangle_list, list(graphics_e0).subspan(4, 4)),
    drawn(0x80E8, 0x80ED, how::centred_8x8),
    drawn(0x80EE, 0x80F0, how::diagonal, 0x2571),
    drawn(0x80F1, 0x80F7, how::doubled_8x8),
    empty(0x80F8, 0x80FB, blank_cell),
    from(0x80FC, 0x80FC, font_id::shnm8x16a, 0x5C), // the backslash
    empty(0x80FD, 0x80FF, blank_cell),

    // Row 22h as in 1978: the symbols from its 15th cell on came in 1983,
    // and a machine made since, or an emulator's font, may hold them.
    added_1983(0x222F, 0x227E),
    // Row 28h's box pieces came in 1983; NEC's own are in row 2Ch.
    added_1983(0x2821, 0x287E),

    // Row 29h: the half-width characters in JIS X 0201 order.
    from(0x2921, 0x297E, font_id::shnm8x16r, 0x21),
    // Row 2Ah: the half-width katakana, JIS X 0201's in its order, then the
    // kana it lacks and the voiced ones, each in one 8-dot cell.
    from(0x2A21, 0x2A5F, font_id::shnm8x16r, 0xA1),
    drawn_list(0x2A60, 0x2A64, how::narrowed, small_and_old_kana),
    drawn_list(0x2A65, 0x2A65, how::voiced, kana_u),
    drawn_list(0x2A66, 0x2A74, how::voiced, kana_ka_to_to),
    drawn_list(0x2A75, 0x2A79, how::voiced, kana_ha_to_ho),
    drawn_list(0x2A7A, 0x2A7E, how::semi_voiced, kana_ha_to_ho),

    // Row 2Bh, 8 dots wide: quotation marks, NEC's box pieces in the order
    // of Unicode's, brackets and a short bar.
    empty(0x2B21, 0x2B21, blank_cell),
    from(0x2B22, 0x2B23, font_id::h16, 0x201D), // ” „
    drawn(0x2B24, 0x2B6F, how::box, 0x2500),
    drawn_list(0x2B70, 0x2B7D, how::ink_centred, narrow_punctuation),
    from(0x2B7E, 0x2B7E, font_id::h16, 0x2010),

    // Row 2Ch: the same box pieces, 16 dots wide.
    empty(0x2C21, 0x2C23, blank_cell),
    drawn(0x2C24, 0x2C6F, how::box, 0x2500),
    empty(0x2C70, 0x2C7E, blank_cell),

    // Row 2Dh: NEC's special characters, as code page 932 has them here.
    nec(0x2D21, 0x2D7E),

    // The kanji in the order of JIS C 6226-1978, which the machine keeps:
    // the pairs that 1983 exchanged, and the four kanji whose cells 1983
    // gave to simpler forms, in their first places.
    from(0x3033, 0x3033, font_id::shnmk16, 0x724D, exchanged78),
    from(0x3229, 0x3229, font_id::shnmk16, 0x7274, exchanged78),
    from(0x3342, 0x3342, font_id::shnmk16, 0x695A, exchanged78),
    from(0x3349, 0x3349, font_id::shnmk16, 0x5978, exchanged78),
    from(0x3376, 0x3376, font_id::shnmk16, 0x635E, exchanged78),
    from(0x3443, 0x3443, font_id::shnmk16, 0x5E75, exchanged78),
    from(0x3452, 0x3452, font_id::shnmk16, 0x6B5D, exchanged78),
    from(0x3646, 0x3646, font_id::shnmk16, 0x7421, moved83),
    from(0x375B, 0x375B, font_id::shnmk16, 0x7074, exchanged78),
    from(0x395C, 0x395C, font_id::shnmk16, 0x6268, exchanged78),
    from(0x3C49, 0x3C49, font_id::shnmk16, 0x6922, exchanged78),
    from(0x3F59, 0x3F59, font_id::shnmk16, 0x7057, exchanged78),
    from(0x4128, 0x4128, font_id::shnmk16, 0x6C4D, exchanged78),
    from(0x445B, 0x445B, font_id::shnmk16, 0x5464, exchanged78),
    from(0x4557, 0x4557, font_id::shnmk16, 0x626A, exchanged78),
    from(0x456E, 0x456E, font_id::shnmk16, 0x5B6D, exchanged78),
    from(0x4573, 0x4573, font_id::shnmk16, 0x5E39, exchanged78),
    from(0x4676, 0x4676, font_id::shnmk16, 0x6D6E, exchanged78),
    from(0x4768, 0x4768, font_id::shnmk16, 0x6A24, exchanged78),
    from(0x4930, 0x4930, font_id::shnmk16, 0x5B58, exchanged78),
    from(0x4B6A, 0x4B6A, font_id::shnmk16, 0x7422, moved83),
    from(0x4B79, 0x4B79, font_id::shnmk16, 0x5056, exchanged78),
    from(0x4C79, 0x4C79, font_id::shnmk16, 0x692E, exchanged78),
    from(0x4D5A, 0x4D5A, font_id::shnmk16, 0x7423, moved83),
    from(0x4F36, 0x4F36, font_id::shnmk16, 0x6446, exchanged78),
    from(0x5056, 0x5056, font_id::shnmk16, 0x4B79, exchanged78),
    from(0x5464, 0x5464, font_id::shnmk16, 0x445B, exchanged78),
    from(0x5978, 0x5978, font_id::shnmk16, 0x3349, exchanged78),
    from(0x5B58, 0x5B58, font_id::shnmk16, 0x4930, exchanged78),
    from(0x5B6D, 0x5B6D, font_id::shnmk16, 0x456E, exchanged78),
    from(0x5E39, 0x5E39, font_id::shnmk16, 0x4573, exchanged78),
    from(0x5E75, 0x5E75, font_id::shnmk16, 0x3443, exchanged78),
    from(0x6076, 0x6076, font_id::shnmk16, 0x7424, moved83),
    from(0x6268, 0x6268, font_id::shnmk16, 0x395C, exchanged78),
    from(0x626A, 0x626A, font_id::shnmk16, 0x4557, exchanged78),
    from(0x635E, 0x635E, font_id::shnmk16, 0x3376, exchanged78),
    from(0x6446, 0x6446, font_id::shnmk16, 0x4F36, exchanged78),
    from(0x6922, 0x6922, font_id::shnmk16, 0x3C49, exchanged78),
    from(0x692E, 0x692E, font_id::shnmk16, 0x4C79, exchanged78),
    from(0x695A, 0x695A, font_id::shnmk16, 0x3342, exchanged78),
    from(0x6A24, 0x6A24, font_id::shnmk16, 0x4768, exchanged78),
    from(0x6B5D, 0x6B5D, font_id::shnmk16, 0x3452, exchanged78),
    from(0x6C4D, 0x6C4D, font_id::shnmk16, 0x4128, exchanged78),
    from(0x6D6E, 0x6D6E, font_id::shnmk16, 0x4676, exchanged78),
    from(0x7057, 0x7057, font_id::shnmk16, 0x3F59, exchanged78),
    from(0x7074, 0x7074, font_id::shnmk16, 0x375B, exchanged78),
    from(0x724D, 0x724D, font_id::shnmk16, 0x3033, exchanged78),
    from(0x7274, 0x7274, font_id::shnmk16, 0x3229, exchanged78),
    added_1983(0x7421, 0x747E),
    empty(0x7621, 0x767E, user_defined),
    empty(0x7721, 0x777E, user_defined),

    // Rows 79h-7Ch: NEC's selection of IBM's extension kanji, likewise.
    nec(0x7921, 0x797E),
    nec(0x7A21, 0x7A7E),
    nec(0x7B21, 0x7B7E),
    nec(0x7C21, 0x7C7E),
};

} // namespace

font_file font_file_of(font_id id) { return files[static_cast<int>(id)]; }

char32_t fullwidth_kana_of(unsigned byte) {
  return byte >= 0xA1 && byte <= 0xDF ? fullwidth_kana[byte - 0xA1] : 0;
}

char32_t halfwidth_form_of(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E)
    return c - 0xFEE0;
  if (c == 0xFFE4)
    return 0xA6;
  if (c == 0xFFE5)
    return 0xA5;
  for (std::size_t i = 0; i < fullwidth_kana.size(); ++i)
    if (fullwidth_kana[i] == c)
      return static_cast<char32_t>(0xFF61 + i);
  return c;
}

std::span<const source> sources() { return table; }
