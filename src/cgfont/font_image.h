// The font image cgfont looks at: the built-in one, a dump or bitmap read as
// cgdots reads CGDOTS_FONT_IMAGE, or a machine's font from FONTX2 files.
#ifndef CGDOTS_CGFONT_FONT_IMAGE_H
#define CGDOTS_CGFONT_FONT_IMAGE_H

#include <string>
#include <string_view>
#include <vector>

struct font_image {
  std::string name;                 // for messages
  std::vector<unsigned char> bytes; // a dump's layout
  bool has_ank8 = true;             // false: its 8x8 set is the built-in image's
  bool builtin_cells = false;       // some of its other cells are the built-in image's
  bool every_byte = true;           // false: only the cells served hold the font's bytes
};

font_image builtin_font_image();

// An image of blank cells but for the 8x8 set, the built-in image's, and no
// name: what a BDF font's glyphs go onto where no image is their base.
font_image blank_font_image();

// A font file of any format a file can be told by: a dump, a bitmap, or a
// BDF font (by its STARTFONT line), whose glyphs go onto bdf_base as
// load_bdf_image() puts them. Reports on standard error and returns false
// where the file cannot be read, image as it was.
bool load_font_image(const char *name, font_image &image, const font_image &bdf_base);

// Where a command's font comes from: a font file of any format, FONTX2
// files (--fontx2), or, with neither, the built-in image.
struct font_source {
  const char *file = nullptr;
  const char *fontx2_half = nullptr, *fontx2_full = nullptr;
};
bool load_font(const font_source &source, const font_image &bdf_base, font_image &image);

// The 8x16 one-byte set from half and the 16x16 cells from full, onto
// blank_font_image(); says on standard error what each file placed and
// which codes it passed over, and returns false where either is refused.
bool load_fontx2_image(const char *half, const char *full, font_image &image);

// Puts the glyphs of the BDF font named into the cells of image (the base)
// that hold their characters at their widths (a JIS-encoded font's into the
// cells of their codes, in the machine's order), and says on standard error how
// many cells came from each and which glyphs went into no cell. Where the font
// cannot be read or a glyph does not fit its cell, reports why and returns
// false, image as it was. With fd, the font is read from that open file, of
// which the bytes of head were read already.
bool load_bdf_image(const char *name, font_image &image, int fd = -1, std::string_view head = {});

// Says on standard error that image's 8x8 set is the built-in image's, in
// the file named into.
void say_ank8_is_builtin(const font_image &image, const std::string &into);

#endif
