// Character sets by way of the C library's iconv, so that no mapping table
// is copied into the generator.
#ifndef CGDOTS_TOOLS_CODE_PAGES_H
#define CGDOTS_TOOLS_CODE_PAGES_H

#include <cstdint>
#include <optional>

// The character that code page 932 has at the Shift_JIS code of JIS row
// and column; nothing where it has none.
std::optional<char32_t> cp932_character(unsigned row, unsigned column);

// The JIS X 0212 code of a character (row and column, as the font has it).
std::optional<std::uint16_t> jis_x0212_code(char32_t c);

// The JIS X 0208 code of a compatibility ideograph's unified form; nothing
// for another character. Needs the C.UTF-8 locale, whose transliteration
// knows the unified forms.
std::optional<std::uint16_t> jis_x0208_code_of_unified_form(char32_t c);

#endif
