// make_font_image: builds the character-generator image from bitmap fonts.
//
// usage: make_font_image KANJI16 ANK16 ANK16LATIN MISAKI IMAGE RECORD
//
//   KANJI16     a 16x16 JIS X 0208 font (shnmk16.pcf.gz)
//   ANK16       an 8x16 JIS X 0201 font (shnm8x16r.pcf.gz)
//   ANK16LATIN  an 8x16 ISO 8859-1 font of the same design (shnm8x16a.pcf.gz)
//   MISAKI      the 8x8 misaki gothic font (misaki_gothic.ttf)
//   IMAGE       the image to write, in the layout of a PC-98 font-ROM dump
//   RECORD      a text file saying where each one-byte pattern comes from
//
// The output depends on the fonts alone: no time, path or locale goes in,
// so the same fonts give the same image byte for byte.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t image_size = 0x46800;
constexpr std::size_t ank8_offset = 0x0000;
constexpr std::size_t ank16_offset = 0x0800;
constexpr std::size_t kanji_offset = 0x1800;
constexpr int first_kanji_row = 0x21;
constexpr int last_kanji_row = 0x7C;

// A cell of at most 16x16 dots; bit 15 of a row is its leftmost dot.
struct glyph {
  int width = 8;
  int height = 8;
  std::array<std::uint16_t, 16> rows{};

  void set(int x, int y) {
    if (x >= 0 && x < width && y >= 0 && y < height)
      rows[y] |= static_cast<std::uint16_t>(0x8000u >> x);
  }
  void clear(int x, int y) {
    if (x >= 0 && x < width && y >= 0 && y < height)
      rows[y] &= static_cast<std::uint16_t>(~(0x8000u >> x));
  }
  bool blank() const {
    for (auto r : rows)
      if (r)
        return false;
    return true;
  }
};

glyph empty_glyph(int width, int height) {
  glyph g;
  g.width = width;
  g.height = height;
  return g;
}

struct made {
  glyph g;
  std::string how;
};

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "make_font_image: %s\n", what.c_str());
  std::exit(1);
}

FT_Library library;

struct font {
  FT_Face face = nullptr;
  std::string name;
  int ascent = 0;
};

font open_font(const char *path, const std::string &name) {
  font f;
  f.name = name;
  if (FT_New_Face(library, path, 0, &f.face))
    fail(std::string(path) + ": cannot be read as a font");
  if (f.face->num_fixed_sizes < 1)
    fail(std::string(path) + ": has no bitmap strike");
  if (FT_Select_Size(f.face, 0))
    fail(std::string(path) + ": its bitmap strike cannot be selected");
  // The PCF fonts carry their native encoding (JIS X 0208 or JIS X 0201) as
  // the only charmap; misaki's TrueType file has a Unicode one.
  if (!f.face->charmap && f.face->num_charmaps > 0)
    FT_Set_Charmap(f.face, f.face->charmaps[0]);
  f.ascent = static_cast<int>(f.face->size->metrics.ascender >> 6);
  return f;
}

// The font's bitmap for `code`, placed in a width x height cell by its
// bounding box and the font's ascent; nothing when the font lacks it.
std::optional<glyph> render(const font &f, unsigned long code, int width, int height) {
  FT_UInt index = FT_Get_Char_Index(f.face, code);
  if (index == 0)
    return std::nullopt;
  if (FT_Load_Glyph(f.face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO))
    fail(f.name + ": glyph " + std::to_string(code) + " cannot be loaded");
  const FT_GlyphSlot slot = f.face->glyph;
  const FT_Bitmap &bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
    fail(f.name + ": glyph " + std::to_string(code) + " is not monochrome");
  glyph g = empty_glyph(width, height);
  const int left = slot->bitmap_left;
  const int top = f.ascent - slot->bitmap_top;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const unsigned char *row = bitmap.buffer + y * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x)
      if (row[x / 8] & (0x80 >> (x % 8)))
        g.set(left + static_cast<int>(x), top + static_cast<int>(y));
  }
  return g;
}

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string unicode_name(unsigned long u) { return "U+" + hex(static_cast<unsigned>(u), 4); }

// --- the one-byte codes ------------------------------------------------

// JIS X 0201 katakana A1h-DFh as their full-width forms.
constexpr std::array<std::uint16_t, 63> fullwidth_kana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

// The full-width character that stands for a printable JIS X 0201 code.
unsigned long fullwidth_of(int code) {
  if (code == 0x5C)
    return 0xFFE5; // yen sign
  if (code == 0x7E)
    return 0xFFE3; // overline
  if (code >= 0x21 && code <= 0x7E)
    return 0xFF01 + (code - 0x21);
  return fullwidth_kana[code - 0xA1];
}

// The two letters of the control pictures 01h-1Bh.
constexpr std::array<const char *, 27> control_letters = {
    "SH", "SX", "EX", "ET", "EQ", "AK", "BL", "BS", "HT", "LF", "HM", "CL", "CR", "SO",
    "SI", "DE", "D1", "D2", "D3", "D4", "NK", "SN", "EB", "CN", "EM", "SB", "EC"};

// What the PC-98 shows for the graphic codes 1Ch-1Fh, 80h-9Fh and E0h-FFh,
// as the nearest Unicode character; 0 for a blank cell.
unsigned long graphic_unicode(int code) {
  static constexpr std::array<std::uint16_t, 4> arrows = {0x2192, 0x2190, 0x2191, 0x2193};
  static constexpr std::array<std::uint16_t, 32> row8 = {
      0x2581, 0x2582, 0x2583, 0x2584, 0x2585, 0x2586, 0x2587, 0x2588, 0x258F, 0x258E, 0x258D,
      0x258C, 0x258B, 0x258A, 0x2589, 0x253C, 0x2534, 0x252C, 0x2524, 0x251C, 0x2594, 0x2500,
      0x2502, 0x2595, 0x250C, 0x2510, 0x2514, 0x2518, 0x256D, 0x256E, 0x2570, 0x256F};
  static constexpr std::array<std::uint16_t, 32> rowE = {
      0x2550, 0x255E, 0x256A, 0x2561, 0x25E2, 0x25E3, 0x25E5, 0x25E4, 0x2660, 0x2665, 0x2666,
      0x2663, 0x25CF, 0x25CB, 0x2571, 0x2572, 0x2573, 0x5186, 0x5E74, 0x6708, 0x65E5, 0x6642,
      0x5206, 0x79D2, 0,      0,      0,      0,      0x005C, 0,      0,      0};
  if (code >= 0x1C && code <= 0x1F)
    return arrows[code - 0x1C];
  if (code >= 0x80 && code <= 0x9F)
    return row8[code - 0x80];
  if (code >= 0xE0)
    return rowE[code - 0xE0];
  return 0;
}

// Block elements: exact fractions of the cell, so drawn rather than taken
// from a font.
std::optional<made> draw_block(int code, int width, int height) {
  glyph g = empty_glyph(width, height);
  std::string how;
  if (code >= 0x80 && code <= 0x87) {
    const int eighths = code - 0x80 + 1;
    for (int y = height - eighths * height / 8; y < height; ++y)
      for (int x = 0; x < width; ++x)
        g.set(x, y);
    how = "lower " + std::to_string(eighths) + "/8 block, drawn";
  } else if (code >= 0x88 && code <= 0x8E) {
    const int eighths = code - 0x88 + 1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < eighths * width / 8; ++x)
        g.set(x, y);
    how = "left " + std::to_string(eighths) + "/8 block, drawn";
  } else if (code == 0x94) {
    for (int x = 0; x < width; ++x)
      g.set(x, 0);
    how = "top dot row, drawn";
  } else if (code == 0x97) {
    for (int y = 0; y < height; ++y)
      g.set(width - 1, y);
    how = "right dot column, drawn";
  } else {
    return std::nullopt;
  }
  return made{g, how};
}

// Shapes that are simple to draw in any cell: the fallback where a font
// lacks the character, and the 8x16 form of what only misaki has in 8x8.
std::optional<made> draw_shape(int code, int width, int height) {
  glyph g = empty_glyph(width, height);
  // Where the box-drawing lines of the fonts cross.
  const int cx = 3;
  const int cy = height == 16 ? 8 : 3;
  auto hline = [&](int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
      g.set(x, y);
  };
  auto vline = [&](int x) {
    for (int y = 0; y < height; ++y)
      g.set(x, y);
  };
  std::string how;
  switch (code) {
  case 0xE0: // double horizontal
    hline(cy - 1, 0, width - 1);
    hline(cy + 1, 0, width - 1);
    how = "double horizontal line, drawn";
    break;
  case 0xE1: // vertical single and right double
    vline(cx);
    hline(cy - 1, cx, width - 1);
    hline(cy + 1, cx, width - 1);
    how = "single vertical with right double, drawn";
    break;
  case 0xE2: // vertical single and horizontal double
    vline(cx);
    hline(cy - 1, 0, width - 1);
    hline(cy + 1, 0, width - 1);
    how = "single vertical with double horizontal, drawn";
    break;
  case 0xE3: // vertical single and left double
    vline(cx);
    hline(cy - 1, 0, cx);
    hline(cy + 1, 0, cx);
    how = "single vertical with left double, drawn";
    break;
  case 0xE4:
  case 0xE5:
  case 0xE6:
  case 0xE7:
    // Right triangles over the cell's diagonal, tested at dot centres.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int u = (2 * x + 1) * height; // x, scaled to the height
        const int v = (2 * y + 1) * width;  // y, scaled to the width
        const int whole = 2 * width * height;
        const bool in = code == 0xE4   ? u + v > whole
                        : code == 0xE5 ? v > u
                        : code == 0xE6 ? u > v
                                       : u + v < whole;
        if (in)
          g.set(x, y);
      }
    how = "triangle, drawn";
    break;
  case 0xEE:
  case 0xEF:
  case 0xF0:
    for (int y = 0; y < height; ++y) {
      if (code != 0xEF)
        g.set((height - 1 - y) * width / height, y);
      if (code != 0xEE)
        g.set(y * width / height, y);
    }
    how = "diagonal, drawn";
    break;
  default: return std::nullopt;
  }
  return made{g, how};
}

// An 8x16 arc corner from the font's square corner: the corner dot and its
// two neighbours on the arms give way to the dot between the arms.
glyph round_corner(glyph corner, int dx, int dy) {
  const int cx = 3;
  const int cy = 8;
  corner.clear(cx, cy);
  corner.clear(cx + dx, cy);
  corner.clear(cx, cy + dy);
  corner.set(cx + dx, cy + dy);
  return corner;
}

// An 8x8 pattern in the middle of an 8x16 cell.
glyph centred_in_8x16(const glyph &g8) {
  glyph g = empty_glyph(8, 16);
  for (int y = 0; y < 8; ++y)
    g.rows[y + 4] = g8.rows[y];
  return g;
}

// An 8x8 pattern stretched to 8x16, each dot row twice.
glyph doubled_to_8x16(const glyph &g8) {
  glyph g = empty_glyph(8, 16);
  for (int y = 0; y < 8; ++y)
    g.rows[2 * y] = g.rows[2 * y + 1] = g8.rows[y];
  return g;
}

struct fonts {
  font kanji16;
  font ank16;
  font ank16_latin;
  font misaki;
};

made from_font(const font &f, unsigned long code, int width, int height,
               const std::string &code_name) {
  auto g = render(f, code, width, height);
  if (!g || g->blank())
    fail(f.name + " has no glyph for " + code_name);
  return made{*g, f.name + " " + code_name};
}

made control_picture(const fonts &fs, int code) {
  const char *letters = control_letters[code - 1];
  glyph g = empty_glyph(8, 8);
  for (int i = 0; i < 2; ++i) {
    const made letter = from_font(fs.misaki, static_cast<unsigned char>(letters[i]), 4, 8,
                                  unicode_name(static_cast<unsigned char>(letters[i])));
    for (int y = 0; y < 8; ++y)
      g.rows[y] |= static_cast<std::uint16_t>(letter.g.rows[y] >> (4 * i));
  }
  return made{g, std::string("control picture \"") + letters + "\" from " + fs.misaki.name +
                     "'s half-width letters"};
}

made make_ank8(const fonts &fs, int code) {
  if ((code >= 0x21 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF))
    return from_font(fs.misaki, fullwidth_of(code), 8, 8, unicode_name(fullwidth_of(code)));
  if (code >= 0x01 && code <= 0x1B)
    return control_picture(fs, code);
  if (auto block = draw_block(code, 8, 8))
    return *block;
  if (const unsigned long u = graphic_unicode(code)) {
    const unsigned long shown = u == 0x5C ? 0xFF3C : u; // the backslash, full-width
    if (auto g = render(fs.misaki, shown, 8, 8); g && !g->blank())
      return made{*g, fs.misaki.name + " " + unicode_name(shown)};
    if (auto shape = draw_shape(code, 8, 8))
      return *shape;
  }
  return made{empty_glyph(8, 8), "blank"};
}

// The box-drawing characters of the 8x16 font, which keeps them at the
// low codes of a VT100's line-drawing set.
int vt100_box_code(int code) {
  switch (code) {
  case 0x8F: return 0x0F; // cross
  case 0x90: return 0x17; // up and horizontal
  case 0x91: return 0x18; // down and horizontal
  case 0x92: return 0x16; // vertical and left
  case 0x93: return 0x15; // vertical and right
  case 0x95: return 0x12; // horizontal
  case 0x96: return 0x19; // vertical
  case 0x98: return 0x0D; // down and right
  case 0x99: return 0x0C; // down and left
  case 0x9A: return 0x0E; // up and right
  case 0x9B: return 0x0B; // up and left
  default: return 0;
  }
}

made make_ank16(const fonts &fs, int code, const made &ank8) {
  if ((code >= 0x20 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF)) {
    auto g = render(fs.ank16, static_cast<unsigned long>(code), 8, 16);
    if (!g || (code != 0x20 && g->blank()))
      fail(fs.ank16.name + " has no glyph for " + hex(static_cast<unsigned>(code), 2) + "h");
    return made{*g, fs.ank16.name + " " + hex(static_cast<unsigned>(code), 2) + "h"};
  }
  if (const int box = vt100_box_code(code))
    return from_font(fs.ank16, static_cast<unsigned long>(box), 8, 16,
                     hex(static_cast<unsigned>(box), 2) + "h (line drawing)");
  if (code >= 0x9C && code <= 0x9F) {
    static constexpr int corner_of[4] = {0x98, 0x99, 0x9A, 0x9B};
    static constexpr int dx[4] = {1, -1, 1, -1};
    static constexpr int dy[4] = {1, 1, -1, -1};
    const int i = code - 0x9C;
    const made corner = make_ank16(fs, corner_of[i], ank8);
    return made{round_corner(corner.g, dx[i], dy[i]),
                "arc, drawn from the corner " + hex(static_cast<unsigned>(corner_of[i]), 2) + "h"};
  }
  if (code == 0xFC)
    return from_font(fs.ank16_latin, 0x5C, 8, 16, "5Ch");
  if (auto block = draw_block(code, 8, 16))
    return *block;
  if (auto shape = draw_shape(code, 8, 16))
    return *shape;
  if (ank8.g.blank())
    return made{empty_glyph(8, 16), "blank"};
  if (code >= 0xF1 && code <= 0xF7)
    return made{doubled_to_8x16(ank8.g), "the 8x8 pattern, each dot row twice"};
  return made{centred_in_8x16(ank8.g), "the 8x8 pattern, centred"};
}

// --- the image ---------------------------------------------------------

unsigned char *kanji_cell(std::vector<unsigned char> &image, int row, int col) {
  return &image[kanji_offset + static_cast<std::size_t>(row - first_kanji_row) * 0xC00 +
                static_cast<std::size_t>(col - 0x20) * 32];
}

void put_ank(std::vector<unsigned char> &image, std::size_t offset, const glyph &g) {
  for (int y = 0; y < g.height; ++y)
    image[offset + static_cast<std::size_t>(y)] = static_cast<unsigned char>(g.rows[y] >> 8);
}

void put_kanji(std::vector<unsigned char> &image, int row, int col, const glyph &g) {
  unsigned char *cell = kanji_cell(image, row, col);
  for (int y = 0; y < 16; ++y) {
    cell[y] = static_cast<unsigned char>(g.rows[y] >> 8);
    cell[16 + y] = static_cast<unsigned char>(g.rows[y] & 0xFF);
  }
}

int put_jis_cells(std::vector<unsigned char> &image, const font &f) {
  int count = 0;
  FT_UInt index = 0;
  for (FT_ULong code = FT_Get_First_Char(f.face, &index); index != 0;
       code = FT_Get_Next_Char(f.face, code, &index)) {
    const int row = static_cast<int>(code >> 8);
    const int col = static_cast<int>(code & 0xFF);
    if (row < first_kanji_row || row > last_kanji_row || col < 0x21 || col > 0x7E)
      continue;
    put_kanji(image, row, col, *render(f, code, 16, 16));
    ++count;
  }
  return count;
}

// Row 29h: the half-width characters, the 8x16 pattern in the left half.
void put_halfwidth_row(std::vector<unsigned char> &image) {
  for (int col = 0x21; col <= 0x7E; ++col) {
    unsigned char *cell = kanji_cell(image, 0x29, col);
    for (int y = 0; y < 16; ++y) {
      cell[y] = image[ank16_offset + static_cast<std::size_t>(col) * 16 + y];
      cell[16 + y] = 0;
    }
  }
}

void write_file(const char *path, const void *data, std::size_t size) {
  std::FILE *out = std::fopen(path, "wb");
  if (!out)
    fail(std::string(path) + ": cannot be created");
  const bool written = std::fwrite(data, 1, size, out) == size;
  if (std::fclose(out) != 0 || !written)
    fail(std::string(path) + ": write failed");
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: make_font_image KANJI16 ANK16 ANK16LATIN MISAKI IMAGE RECORD\n");
    return 2;
  }
  if (FT_Init_FreeType(&library))
    fail("FreeType cannot be started");
  const fonts fs{open_font(argv[1], "shnmk16"), open_font(argv[2], "shnm8x16r"),
                 open_font(argv[3], "shnm8x16a"), open_font(argv[4], "misaki_gothic")};

  std::vector<unsigned char> image(image_size, 0);
  std::string record = "Where each one-byte pattern of the font image comes from.\n"
                       "Written by tools/make_font_image; do not edit.\n\n"
                       "code  8x8                                     8x16\n";
  for (int code = 0; code < 256; ++code) {
    const made ank8 = make_ank8(fs, code);
    const made ank16 = make_ank16(fs, code, ank8);
    put_ank(image, ank8_offset + static_cast<std::size_t>(code) * 8, ank8.g);
    put_ank(image, ank16_offset + static_cast<std::size_t>(code) * 16, ank16.g);
    std::string how8 = ank8.how;
    how8.resize(std::max<std::size_t>(how8.size(), 38), ' ');
    record += hex(static_cast<unsigned>(code), 2) + "    " + how8 + "  " + ank16.how + "\n";
  }
  const int cells = put_jis_cells(image, fs.kanji16);
  put_halfwidth_row(image);
  record += "\n16x16 cells: " + std::to_string(cells) +
            " JIS X 0208 characters from shnmk16; row 29h from the 8x16 patterns "
            "21h-7Eh; rows 2Ah, 2Bh, 2Dh and 79h-7Ch blank.\n";

  write_file(argv[5], image.data(), image.size());
  write_file(argv[6], record.data(), record.size());
  return 0;
}
