/*
 * Cuts a list of glyphs down to those that a text file uses. The file is read whole and decoded to
 * a set of code points before the glyphs are looked at, so a failure returns with the list
 * untouched. Characters the font lacks are only reported; the result is still true.
 */
#include "cgfont/text_glyphs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "cgfont/cgfont.h"
#include "files/open_file.h"
#include "files/read_some.h"
#include "font/utf8.h"

namespace {

failure read_text(const char *name, std::string &text) {
  int fd;
  if (const failure failed = open_file(name, O_RDONLY, fd))
    return failed;
  char buffer[1 << 16];
  failure failed;
  std::size_t count;
  // Ends at a failure or at a count of 0, the end of the file; both ways lead through the close
  // below.
  while (!(failed = read_some(fd, buffer, sizeof buffer, count)) && count > 0)
    text.append(buffer, count);
  ::close(fd);
  return failed;
}

// The characters of UTF-8 text; text that is not UTF-8 is refused, naming
// its place.
failure characters_of(const std::string &text, std::set<char32_t> &characters) {
  std::u32string decoded;
  if (const std::size_t bad = decode_utf8(text, decoded))
    return refusal("not UTF-8 at byte %zu", bad);
  // The set drops repeats, so a character used many times counts once in the report.
  characters.insert(decoded.begin(), decoded.end());
  return {};
}

// Characters that a page never draws: controls and the byte order mark.
bool drawn(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c != 0xFEFF; }

} // namespace

bool keep_glyphs_of_text(const char *name, std::vector<font_glyph> &glyphs) {
  std::string text;
  std::set<char32_t> characters;
  failure failed = read_text(name, text);
  if (!failed)
    failed = characters_of(text, characters);
  if (failed) {
    report_failure(program_name, name, failed);
    return false;
  }
  const auto reached = [&](const font_glyph &g) {
    return characters.contains(g.code) ||
           std::any_of(g.also.begin(), g.also.end(),
                       [&](char32_t c) { return characters.contains(c); });
  };
  std::set<char32_t> held;
  for (const font_glyph &g : glyphs) {
    held.insert(g.code);
    held.insert(g.also.begin(), g.also.end());
  }
  std::set<char32_t> missing;
  for (const char32_t c : characters)
    if (drawn(c) && !held.contains(c))
      missing.insert(c);
  // Added after the missing characters are gathered, so a font without a space is not reported for
  // a text that has none. `reached` holds the set by reference and so sees the addition.
  characters.insert(U' ');
  std::erase_if(glyphs, [&](const font_glyph &g) { return !reached(g); });
  if (!missing.empty()) {
    std::string listed;
    std::size_t shown = 0;
    for (const char32_t c : missing) {
      // Lists the eight lowest code points at most: with 11 missing, the ninth turn adds " and 3
      // more" and stops.
      if (++shown > 8) {
        listed += " and " + std::to_string(missing.size() - 8) + " more";
        break;
      }
      // The longest entry, ", U+10FFFF", takes 10 characters and the terminating null.
      char code[16];
      std::snprintf(code, sizeof code, "%sU+%04X", shown > 1 ? ", " : "", static_cast<unsigned>(c));
      listed += code;
    }
    report(std::string(name) + ": the font has no glyph for " + std::to_string(missing.size()) +
           " of its characters: " + listed);
  }
  return true;
}
