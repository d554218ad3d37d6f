#include "font/bdf.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

__attribute__((format(printf, 1, 2))) std::string format(const char *text, ...) {
  char line[160];
  std::va_list args;
  va_start(args, text);
  std::vsnprintf(line, sizeof line, text, args);
  va_end(args);
  return line;
}

std::string glyph_text(const bdf_glyph &g, int descent) {
  std::string text = format("STARTCHAR U+%04X\nENCODING %u\n", static_cast<unsigned>(g.code),
                            static_cast<unsigned>(g.code));
  // SWIDTH is the advance in thousandths of the point size, which is the height.
  text += format("SWIDTH %d 0\nDWIDTH %d 0\nBBX %d %d 0 %d\nBITMAP\n", g.width * 1000 / g.height,
                 g.width, g.width, g.height, -descent);
  for (int y = 0; y < g.height; ++y)
    text += g.width > 8 ? format("%04X\n", g.rows[y]) : format("%02X\n", g.rows[y] >> 8);
  return text + "ENDCHAR\n";
}

} // namespace

std::string bdf_text(const std::vector<bdf_glyph> &glyphs, int height, int descent,
                     const std::string &family) {
  int widest = 1;
  long widths = 0;
  for (const bdf_glyph &g : glyphs) {
    widest = std::max(widest, g.width);
    widths += g.width;
  }
  const long average =
      glyphs.empty() ? 10L * widest : 10 * widths / static_cast<long>(glyphs.size());
  std::string text = "STARTFONT 2.1\n";
  text += format("FONT -cgfont-%s-Medium-R-Normal--%d-%d-75-75-C-%ld-ISO10646-1\n", family.c_str(),
                 height, 10 * height, average);
  text += format("SIZE %d 75 75\nFONTBOUNDINGBOX %d %d 0 %d\n", height, widest, height, -descent);
  text += "STARTPROPERTIES 19\n";
  text += "FOUNDRY \"cgfont\"\n";
  text += format("FAMILY_NAME \"%s\"\n", family.c_str());
  text += "WEIGHT_NAME \"Medium\"\nSLANT \"R\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\n";
  text += format("PIXEL_SIZE %d\nPOINT_SIZE %d\n", height, 10 * height);
  text += "RESOLUTION_X 75\nRESOLUTION_Y 75\nSPACING \"C\"\n";
  text += format("AVERAGE_WIDTH %ld\n", average);
  text += "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n";
  text += format("FONT_ASCENT %d\nFONT_DESCENT %d\n", height - descent, descent);
  text += "DEFAULT_CHAR 32\n";
  text += format("FONT_TYPE \"Bitmap\"\nCOPYRIGHT \"%s\"\n",
                 "the patterns of a PC-98 character generator; see the image's licence");
  text += "ENDPROPERTIES\n";
  text += format("CHARS %zu\n", glyphs.size());
  for (const bdf_glyph &g : glyphs)
    text += glyph_text(g, descent);
  return text + "ENDFONT\n";
}
