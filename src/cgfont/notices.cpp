#include "cgfont/notices.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "cgfont/cgfont.h"

extern "C" const char cgfont_font_readme[];

namespace {

// The comment that the notices follow, to the end of the file.
constexpr std::string_view notices_mark = "<!-- cgfont writes the text from here";

// A line of Markdown as plain text: a quotation's '>' dropped, code spans'
// backticks dropped, and an escaped backtick kept as one.
std::string plain(std::string_view line) {
  if (line.starts_with('>'))
    line.remove_prefix(line.starts_with("> ") ? 2 : 1);
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '`')
      text += line[++i];
    else if (line[i] != '`')
      text += line[i];
  return text;
}

font_notices read_notices(std::string_view readme) {
  font_notices notices;
  const std::size_t mark = readme.find(notices_mark);
  const std::size_t comment_end = readme.find("-->\n", mark);
  if (mark == std::string_view::npos || comment_end == std::string_view::npos)
    return notices;
  std::string_view rest = readme.substr(comment_end + 4);
  bool in_first_paragraph = true;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string line = plain(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    notices.text += line + '\n';
    if (line.empty())
      in_first_paragraph = false;
    else if (in_first_paragraph)
      notices.copyright += (notices.copyright.empty() ? "" : " ") + line;
  }
  return notices;
}

} // namespace

const font_notices &builtin_image_notices() {
  static const font_notices notices = [] {
    font_notices read = read_notices(cgfont_font_readme);
    if (read.copyright.empty()) {
      // Built in from fonts/README.md; the tests check that the notices are found.
      std::fprintf(stderr, "%s: the built-in fonts/README.md holds no notices after \"%s\"\n",
                   program_name, std::string(notices_mark).c_str());
      std::exit(status_trouble);
    }
    return read;
  }();
  return notices;
}
