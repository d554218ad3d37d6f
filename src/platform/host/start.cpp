// The host's start-up, before the entry point. An allocation that fails ends
// the program with a message, as in the other programs. CGDOTS_FONT_IMAGE
// names a font file to serve the character generator from instead of the
// built-in image, so that a machine's own font is seen without a rebuild. It
// is read whole before any input is read (a copy cannot change under the
// program, as a mapped file could), and a bad one ends the program before
// any output.
#include <cstdlib>

#include "command_line/exit_status.h"
#include "font/character_generator.h"
#include "font/font_file.h"
#include "font/font_rom.h"
#include "platform/host/served_image.h"

namespace {

alignas(64) unsigned char loaded_image[font_rom_size];

void serve_font_file(const char *name) {
  bool has_ank8 = false;
  if (const failure failed = read_font_file(name, loaded_image, has_ank8)) {
    report_failure("cgdots", name, failed);
    std::exit(status_failure);
  }
  if (!has_ank8)
    take_builtin_ank8(loaded_image);
  serve_font_image(loaded_image);
}

struct start_up {
  start_up() {
    const char *name = std::getenv("CGDOTS_FONT_IMAGE");
    if (name && *name)
      serve_font_file(name);
  }
} start_up_before_main;

} // namespace
