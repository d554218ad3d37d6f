/*
 * Builds the whole text of a BDF font in memory and returns it as one string. The header comes
 * first, with a property block that is put together apart so that its lines can be counted. The
 * glyphs follow, flattened into one entry for each code point and sorted, and each entry is
 * written out from the dot rows of the glyph it points to. Nothing is kept between calls.
 */
#include "font/bdf.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// Every font is made for this resolution, as X11's bitmap fonts are.
constexpr int resolution = 75;

// A result longer than 159 characters is cut there, so it is meant for short pieces.
__attribute__((format(printf, 1, 2))) std::string format(const char *text, ...) {
  char line[160];
  std::va_list args;
  va_start(args, text);
  std::vsnprintf(line, sizeof line, text, args);
  va_end(args);
  return line;
}

// A string property's value: quoted, a quote inside written twice.
std::string quoted(const std::string &text) {
  std::string q = "\"";
  for (const char c : text)
    q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + '"';
}

// The glyph at code, named name.
std::string glyph_text(const bdf_glyph &g, char32_t code, const std::string &name,
                       const bdf_font &font) {
  // The box sits on the font's descent: in a font 16 high with descent 2, a glyph 16 high gets y =
  // 14 - 16 = -2, one 8 high y = 6.
  const bdf_box box = cell_box(g.width, g.height, font.height - font.descent);
  std::string text = "STARTCHAR " + name + format("\nENCODING %u\n", static_cast<unsigned>(code));
  // SWIDTH is the advance in thousandths of the point size, which is the height.
  text += format("SWIDTH %d 0\nDWIDTH %d 0\nBBX %d %d %d %d\nBITMAP\n",
                 g.width * 1000 / font.height, g.width, box.width, box.height, box.x, box.y);
  // A row keeps its leftmost dot in bit 15, so a glyph of up to 8 dots is written from the high
  // byte alone: 8100h gives "81".
  for (int y = 0; y < g.height; ++y)
    text += g.width > 8 ? format("%04X\n", g.rows[y]) : format("%02X\n", g.rows[y] >> 8);
  return text + "ENDCHAR\n";
}

// A last line without '\n' is still written, and a final '\n' adds no empty COMMENT.
std::string comment_lines(const std::string &comment) {
  std::string text;
  std::size_t at = 0;
  while (at < comment.size()) {
    const std::size_t end = std::min(comment.find('\n', at), comment.size());
    const std::string line = comment.substr(at, end - at);
    text += line.empty() ? "COMMENT\n" : "COMMENT " + line + "\n";
    at = end + 1;
  }
  return text;
}

// Looks at the glyphs' own codes only, not at those in also. The space is returned even where no
// glyph holds it.
char32_t default_character(const std::vector<bdf_glyph> &glyphs) {
  const auto holds = [&](char32_t c) {
    return std::any_of(glyphs.begin(), glyphs.end(),
                       [&](const bdf_glyph &g) { return g.code == c; });
  };
  return holds(U'\u3013') ? U'\u3013' : U' ';
}

} // namespace

std::string bdf_text(const bdf_font &font, const std::vector<bdf_glyph> &glyphs) {
  // Starting from the column's width keeps the bounding box valid for an empty list of glyphs.
  int widest = font.cell_width;
  for (const bdf_glyph &g : glyphs)
    widest = std::max(widest, g.width);
  // XLFD's point size is in tenths of a point, a point 1/72.27 inch.
  const long point_size = std::lround(font.height * 722.7 / resolution);
  const int average_width = 10 * font.cell_width;
  std::string text = "STARTFONT 2.1\n" + comment_lines(font.comment);
  text +=
      format("FONT -cgfont-%s-Medium-R-Normal--%d-%ld-%d-%d-C-%d-ISO10646-1\n", font.family.c_str(),
             font.height, point_size, resolution, resolution, average_width);
  // SIZE takes whole points: a height of 16 gives a point_size of 154 tenths, and 15 here.
  text += format("SIZE %ld %d %d\n", std::lround(point_size / 10.0), resolution, resolution);
  text += format("FONTBOUNDINGBOX %d %d 0 %d\n", widest, font.height, -font.descent);
  // Each property must stay on one line, since STARTPROPERTIES below takes its count from the
  // '\n's of this string.
  std::string properties = "FOUNDRY \"cgfont\"\n";
  properties += "FAMILY_NAME " + quoted(font.family) + "\n";
  properties += "WEIGHT_NAME \"Medium\"\nSLANT \"R\"\nSETWIDTH_NAME \"Normal\"\n";
  properties += "ADD_STYLE_NAME \"\"\n";
  properties += format("PIXEL_SIZE %d\nPOINT_SIZE %ld\n", font.height, point_size);
  properties += format("RESOLUTION_X %d\nRESOLUTION_Y %d\n", resolution, resolution);
  properties += "SPACING \"C\"\n";
  properties += format("AVERAGE_WIDTH %d\n", average_width);
  properties += "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n";
  properties +=
      format("FONT_ASCENT %d\nFONT_DESCENT %d\n", font.height - font.descent, font.descent);
  properties += format("DEFAULT_CHAR %u\n", static_cast<unsigned>(default_character(glyphs)));
  properties += "FONT_TYPE \"Bitmap\"\nCOPYRIGHT " + quoted(font.copyright) + "\n";
  text += format("STARTPROPERTIES %td\n", std::count(properties.begin(), properties.end(), '\n'));
  text += properties;
  text += "ENDPROPERTIES\n";
  // One STARTCHAR to be written. The pointers lead into the caller's glyphs, which stay unchanged
  // during the call.
  struct entry {
    char32_t code;
    const bdf_glyph *glyph;
  };
  std::vector<entry> entries;
  for (const bdf_glyph &g : glyphs) {
    entries.push_back({g.code, &g});
    for (const char32_t c : g.also)
      entries.push_back({c, &g});
  }
  std::sort(entries.begin(), entries.end(),
            [](const entry &a, const entry &b) { return a.code < b.code; });
  // Counts entries, not glyphs: a glyph with two further codes adds three.
  text += format("CHARS %zu\n", entries.size());
  for (const entry &e : entries)
    text +=
        glyph_text(*e.glyph, e.code,
                   e.code == e.glyph->code ? glyph_name(e.code)
                                           : glyph_name(e.glyph->code) + "." + glyph_name(e.code),
                   font);
  return text + "ENDFONT\n";
}
