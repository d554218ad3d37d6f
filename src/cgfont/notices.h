// The notices of the fonts the built-in image is made from, as fonts/README.md
// gives them, which every font cgfont makes of that image carries.
#ifndef CGDOTS_CGFONT_NOTICES_H
#define CGDOTS_CGFONT_NOTICES_H

#include <string>

struct font_notices {
  std::string copyright; // one line of ASCII
  std::string text;      // plain text, lines ended by '\n', a blank line between paragraphs
};

// Read from the README built in; the text begins with the copyright's paragraph.
const font_notices &builtin_image_notices();

#endif
