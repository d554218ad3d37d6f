// cgfont convert: a font image in the emulators' formats, or as a BDF font.
#include <cstdio>

#include "cgfont/cgfont.h"
#include "cgfont/font_glyphs.h"
#include "cgfont/output.h"
#include "font/bdf.h"
#include "font/font_bitmap.h"

namespace {

bool write_text(const char *name, const std::string &text) {
  return write_output(name, text.data(), text.size());
}

} // namespace

int run_convert(const convert_options &o) {
  font_image image = builtin_font_image();
  if (o.fontx2_half ? !load_fontx2_image(o.fontx2_half, o.fontx2_full, image)
                    : o.image && !load_font_image(o.image, image))
    return status_trouble;
  const std::string output = o.output;
  bool written = false;
  switch (o.to) {
  case target_format::rom:
    if (!image.has_ank8)
      say_ank8_is_builtin(image, output);
    written = write_output(o.output, image.bytes.data(), image.bytes.size());
    break;
  case target_format::bmp:
    if (image.has_ank8)
      std::fprintf(stderr, "%s: %s: a BMP holds no 8x8 set: the 8x8 patterns are left out\n",
                   program_name, output.c_str());
    {
      const std::vector<unsigned char> file = font_bitmap_file_of(image.bytes.data());
      written = write_output(o.output, file.data(), file.size());
    }
    break;
  case target_format::bdf:
    if (o.ank8) {
      if (!image.has_ank8)
        say_ank8_is_builtin(image, output);
      written = write_text(o.output, bdf_text(eight_dot_glyphs(image), 8, 1, "PC98"));
    } else {
      written = write_text(o.output,
                           bdf_text(sixteen_dot_glyphs(image, o.wide_ambiguous), 16, 2, "PC98"));
    }
    break;
  }
  return written ? status_same : status_trouble;
}
