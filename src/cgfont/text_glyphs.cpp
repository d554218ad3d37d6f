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

namespace {

failure read_text(const char *name, std::string &text) {
  int fd;
  if (const failure failed = open_file(name, O_RDONLY, fd))
    return failed;
  char buffer[1 << 16];
  failure failed;
  std::size_t count;
  while (!(failed = read_some(fd, buffer, sizeof buffer, count)) && count > 0)
    text.append(buffer, count);
  ::close(fd);
  return failed;
}

// The characters of UTF-8 text; a sequence that is cut short, longer than it
// need be, a surrogate or past U+10FFFF is refused, naming its place.
failure characters_of(const std::string &text, std::set<char32_t> &characters) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t more = byte < 0x80   ? 0
                             : byte < 0xC2 ? 4 // a continuation byte, or overlong
                             : byte < 0xE0 ? 1
                             : byte < 0xF0 ? 2
                             : byte < 0xF5 ? 3
                                           : 4;
    char32_t c = more == 0 ? byte : byte & (0x3F >> more);
    bool valid = more < 4 && i + more < text.size();
    for (std::size_t k = 1; valid && k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (!valid || c < least[more] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
      return refusal("not UTF-8 at byte %zu", i + 1);
    characters.insert(c);
    i += more + 1;
  }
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
  characters.insert(U' ');
  std::erase_if(glyphs, [&](const font_glyph &g) { return !reached(g); });
  if (!missing.empty()) {
    std::string listed;
    std::size_t shown = 0;
    for (const char32_t c : missing) {
      if (++shown > 8) {
        listed += " and " + std::to_string(missing.size() - 8) + " more";
        break;
      }
      char code[16];
      std::snprintf(code, sizeof code, "%sU+%04X", shown > 1 ? ", " : "", static_cast<unsigned>(c));
      listed += code;
    }
    report(std::string(name) + ": the font has no glyph for " + std::to_string(missing.size()) +
           " of its characters: " + listed);
  }
  return true;
}
