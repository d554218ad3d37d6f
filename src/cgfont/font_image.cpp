#include "cgfont/font_image.h"

#include <cstdio>
#include <utility>

#include "cgfont/cgfont.h"
#include "font/character_generator.h"
#include "font/font_file.h"
#include "font/font_rom.h"
#include "font/fontx2.h"

font_image builtin_font_image() {
  return {"the built-in image", {cgdots_font_image, cgdots_font_image + font_rom_size}, true, true};
}

bool load_font_image(const char *name, font_image &image) {
  image = {name, std::vector<unsigned char>(font_rom_size), true};
  if (const failure failed = read_font_file(name, image.bytes.data(), image.has_ank8)) {
    report_failure(program_name, name, failed);
    return false;
  }
  if (!image.has_ank8)
    take_builtin_ank8(image.bytes.data());
  return true;
}

bool load_fontx2_image(const char *half, const char *full, font_image &image) {
  image = {std::string(half) + " and " + full, std::vector<unsigned char>(font_rom_size, 0), false};
  take_builtin_ank8(image.bytes.data());
  for (const auto &[name, set] :
       {std::pair{half, fontx2_set::one_byte}, {full, fontx2_set::two_byte}}) {
    fontx2_tally tally;
    const failure failed = read_fontx2_file(name, set, image.bytes.data(), tally);
    std::string more = fontx2_passed_over(tally);
    if (!more.empty())
      more.insert(0, "; ");
    if (failed.error) {
      report_failure(program_name, name, failed);
      return false;
    }
    if (failed) {
      std::fprintf(stderr, "%s: %s: %s%s\n", program_name, name, failed.why, more.c_str());
      return false;
    }
    std::fprintf(stderr, "%s: %s: %zu %s placed%s\n", program_name, name, tally.placed,
                 set == fontx2_set::one_byte ? "one-byte patterns"
                 : tally.placed == 1         ? "cell"
                                             : "cells",
                 more.c_str());
  }
  return true;
}

void say_ank8_is_builtin(const font_image &image, const std::string &into) {
  std::fprintf(stderr, "%s: %s: holds no 8x8 set: %s has the built-in image's\n", program_name,
               image.name.c_str(), into.c_str());
}
