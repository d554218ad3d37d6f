/*
 * Turns the table's text into characters indexed by code. read_cell_table cuts off one line at a
 * time and passes those with content to read_line, whose helpers eat it from the front. The first
 * bad line stops the reading, with the characters of earlier lines already stored.
 */
#include "font/cell_table.h"

#include <charconv>

namespace {

// A hex number of min_digits to max_digits digits at text's start, moving past it.
bool take_hex(std::string_view &text, std::size_t min_digits, std::size_t max_digits,
              unsigned long &value) {
  // Takes in the whole run of hex digits, so 12345 where four are wanted is refused, not split.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  const auto digits = static_cast<std::size_t>(end - text.data());
  if (error != std::errc() || digits < min_digits || digits > max_digits)
    return false;
  text.remove_prefix(digits);
  return true;
}

bool take_blanks(std::string_view &text) {
  const std::size_t blanks = text.find_first_not_of(' ');
  if (blanks == 0 || blanks == std::string_view::npos)
    return false;
  text.remove_prefix(blanks);
  return true;
}

bool read_line(std::string_view line, cell_characters &cells) {
  unsigned long code = 0, character = 0;
  if (!take_hex(line, 4, 4, code) || !take_blanks(line) || line.substr(0, 2) != "U+")
    return false;
  line.remove_prefix(2);
  if (!take_hex(line, 4, 6, character) || character > 0x10FFFF || character == 0)
    return false;
  if (!line.empty() && line[0] != ' ')
    return false;
  // Four hex digits keep code within the 10000h entries; a code given twice keeps the later line's
  // character.
  cells[code] = static_cast<char32_t>(character);
  return true;
}

} // namespace

failure read_cell_table(std::string_view text, cell_characters &cells) {
  cells.assign(0x10000, 0);
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // At npos, end + 1 would wrap to 0 and a last line without a newline would never be used up.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (!line.empty() && line[0] != '#' && !read_line(line, cells))
      return refusal("line %zu is not a table line", number);
  }
  return {};
}
