// The host's start-up, before the entry point: CGDOTS_FONT_IMAGE names a font
// file to serve the character generator from instead of the built-in image,
// so that a machine's own font is seen without a rebuild. It is read whole
// before any input is read (a copy cannot change under the program, as a
// mapped file could), and a bad one ends the program before any output.
#include <cstdlib>

#include "font_file.h"

namespace {

struct font_setting {
  font_setting() {
    const char *name = std::getenv("CGDOTS_FONT_IMAGE");
    if (name && *name && !load_font_file(name))
      std::exit(1);
  }
} font_setting_at_start;

} // namespace
