// cgfont convert: a font image in the emulators' formats, or as a BDF,
// TrueType or WOFF2 font.
#include <cstdio>
#include <filesystem>

#include "cgfont/cgfont.h"
#include "cgfont/font_glyphs.h"
#include "cgfont/notices.h"
#include "cgfont/output.h"
#include "cgfont/text_glyphs.h"
#include "font/bdf.h"
#include "font/font_bitmap.h"
#include "font/fontx2.h"
#include "font/truetype/truetype.h"
#include "font/truetype/woff2.h"

namespace {

bool write_text(const char *name, const std::string &text) {
  return write_output(name, text.data(), text.size());
}

// The family tells the two choices of form apart, as a font chooser lists them.
bdf_font bdf_font_of(const convert_options &o, bool builtin_glyphs) {
  const std::string family = o.name ? o.name : "PC98";
  bdf_font font = o.ank8 ? bdf_font{family, 8, 1, 8, "", ""}
                         : bdf_font{o.wide_ambiguous ? family + " Wide" : family, 16, 2, 8, "", ""};
  if (builtin_glyphs) {
    font.copyright = builtin_image_notices().copyright;
    font.comment = builtin_image_notices().text;
  } else {
    font.copyright = "the patterns of a PC-98 character generator; see the image's licence";
  }
  return font;
}

// The family a font is named by where --name names none: the name of the
// file read without its suffix, or the project's for the built-in image.
std::string family_of(const convert_options &o) {
  if (o.name)
    return o.name;
  const char *file = o.image.fontx2_full ? o.image.fontx2_full : o.bdf ? o.bdf : o.image.file;
  std::string family = file ? std::filesystem::path(file).stem().string() : "cgdots PC-98";
  if (family.empty())
    family = "cgfont";
  return o.wide_ambiguous ? family + " Wide" : family;
}

bool write_scalable_font(const convert_options &o, const font_image &image) {
  truetype_names names{family_of(o), "", ""};
  if (image.builtin_cells) {
    names.copyright = builtin_image_notices().copyright;
    names.licence = builtin_image_notices().text;
  }
  std::vector<font_glyph> glyphs = sixteen_dot_glyphs(image, o.wide_ambiguous);
  if (o.text && !keep_glyphs_of_text(o.text, glyphs))
    return false;
  const bool web = o.to == target_format::woff2;
  const std::vector<unsigned char> ttf =
      truetype_font(glyphs, 2, names, web ? truetype_strike::without : truetype_strike::with);
  if (o.to == target_format::ttf)
    return write_output(o.output, ttf.data(), ttf.size());
  std::vector<unsigned char> woff2;
  if (const failure failed = woff2_of(ttf, woff2)) {
    report_failure(program_name, o.output, failed);
    return false;
  }
  return write_output(o.output, woff2.data(), woff2.size());
}

// The two-byte file, and with --half the one-byte one; the 8x8 set has no
// place in either.
bool write_fontx2_files(const convert_options &o, const font_image &image) {
  const std::string name = o.name ? o.name : "PC98";
  if (image.has_ank8)
    report(std::string(o.output) +
           ": a FONTX2 file holds no 8x8 set: the 8x8 patterns are left out");
  const std::vector<unsigned char> full =
      fontx2_file_of(image.bytes.data(), fontx2_set::two_byte, name);
  if (!write_output(o.output, full.data(), full.size()))
    return false;
  if (!o.half)
    return true;
  const std::vector<unsigned char> half =
      fontx2_file_of(image.bytes.data(), fontx2_set::one_byte, name);
  return write_output(o.half, half.data(), half.size());
}

// The image to convert: a file, FONTX2 files, or a BDF font on a base image.
bool load_input(const convert_options &o, font_image &image) {
  if (o.bdf)
    return (!o.base || load_font_image(o.base, image, builtin_font_image())) &&
           load_bdf_image(o.bdf, image);
  return load_font(o.image, builtin_font_image(), image);
}

} // namespace

int run_convert(const convert_options &o) {
  font_image image = builtin_font_image();
  if (!load_input(o, image))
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
      report(output + ": a BMP holds no 8x8 set: the 8x8 patterns are left out");
    {
      const std::vector<unsigned char> file = font_bitmap_file_of(image.bytes.data());
      written = write_output(o.output, file.data(), file.size());
    }
    break;
  case target_format::bdf:
    if (o.ank8) {
      if (!image.has_ank8)
        say_ank8_is_builtin(image, output);
      written =
          write_text(o.output, bdf_text(bdf_font_of(o, image.builtin_cells || !image.has_ank8),
                                        eight_dot_glyphs(image)));
    } else {
      written = write_text(o.output, bdf_text(bdf_font_of(o, image.builtin_cells),
                                              sixteen_dot_glyphs(image, o.wide_ambiguous)));
    }
    break;
  case target_format::ttf:
  case target_format::woff2: written = write_scalable_font(o, image); break;
  case target_format::fontx2: written = write_fontx2_files(o, image); break;
  }
  return written ? status_same : status_trouble;
}
