// What the stages of cgfont share: the font image read, the patterns the
// character generator serves from it, the table of what each cell holds,
// the pictures drawn and the writing of the output files.
#ifndef CGDOTS_CGFONT_CGFONT_H
#define CGDOTS_CGFONT_CGFONT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "font/cell_table.h"

inline constexpr const char *program_name = "cgfont";

// Exit statuses: as cmp's, for every command.
inline constexpr int status_same = 0, status_differ = 1, status_trouble = 2;

// --- the font image -----------------------------------------------------

struct font_image {
  std::string name;                 // for messages
  std::vector<unsigned char> bytes; // a dump's layout
  bool has_ank8 = true;             // false: its 8x8 set is the built-in image's
};

// The built-in image.
font_image builtin_font_image();

// The named dump or BMP, read as cgdots reads CGDOTS_FONT_IMAGE; reports on
// standard error and returns false where it cannot be read.
bool load_font_image(const char *name, font_image &image);

// A machine's font from two FONTX2 files, the 8x16 one-byte set and the
// 16x16 cells; the rest is the built-in image's 8x8 set.
bool load_fontx2_image(const char *half, const char *full, font_image &image);

// Says on standard error that image's 8x8 set is the built-in image's, in
// what it goes into.
void say_ank8_is_builtin(const font_image &image, const std::string &into);

// --- the cells ----------------------------------------------------------

// A set as cgfont shows it: 0000h the 8x8 one-byte set, 8000h the 8x16 one,
// or a JIS row in the high byte.
using cell_set = std::uint16_t;
inline constexpr cell_set ank8_set = 0x0000, ank16_set = 0x8000;
inline bool is_one_byte_set(cell_set set) { return set == ank8_set || set == ank16_set; }

// Every set of a font image, in the order cgfont shows them.
std::vector<cell_set> all_sets();

// The codes of a set's cells: 256 of a one-byte set, 94 of a row.
std::vector<std::uint16_t> codes_of(cell_set set);

// What the character generator serves for a code from image, through the
// filter's own service.
struct pattern {
  int width = 0, height = 0;
  std::array<std::uint16_t, 16> rows{}; // the leftmost dot in bit 15
  bool dot(int x, int y) const { return rows[y] >> (15 - x) & 1; }
  bool blank() const;
};
pattern pattern_of(const font_image &image, std::uint16_t code);

// The character the machine holds at code (the table built in); 0 for none.
char32_t held_character(std::uint16_t code);

// The code's Shift_JIS: the byte of a one-byte code, the pair of a JIS code.
unsigned shift_jis_of(std::uint16_t code);

// --- pictures -----------------------------------------------------------

enum colour : unsigned char {
  paper,
  ink,
  grid,       // the lines between cells, and cells outside a set
  empty_cell, // a cell the image leaves empty where the machine holds nothing
  only_a,     // diff: dots only in the first image
  only_b,     // diff: dots only in the second
  colours
};

struct picture {
  std::size_t width = 0, height = 0;
  std::vector<unsigned char> pixels; // a colour a pixel, row by row
  picture(std::size_t w, std::size_t h) : width(w), height(h), pixels(w * h, paper) {}
  void fill(std::size_t x, std::size_t y, std::size_t w, std::size_t h, colour c);
  void put(std::size_t x, std::size_t y, colour c) { pixels[y * width + x] = c; }
};

// Text in the built-in image's 8x16 set, whatever image is shown: 8 dots a
// character, 16 high.
void draw_text(picture &p, std::size_t x, std::size_t y, const std::string &text);

// The dots of a pattern at (x, y), in colour c.
void draw_pattern(picture &p, std::size_t x, std::size_t y, const pattern &dots, colour c);

// Writes p, each pixel scale x scale, as a PNG image to the named file (- for
// standard output); reports on standard error and returns false on failure.
bool write_picture(const picture &p, std::size_t scale, const char *name);

// --- files and messages -------------------------------------------------

// "cgfont: message" on standard error.
void report(const std::string &message);

// Opens the named file (- for standard output) through the safe writing,
// has write write it to fd (naming it `shown` in the reason it returns, or an
// empty string), and puts it in place; reports on standard error and returns
// false on failure.
bool write_through(const char *name,
                   const std::function<std::string(int fd, const std::string &shown)> &write);

// Writes bytes to the named file (- for standard output) through the safe
// writing; reports on standard error and returns false on failure.
bool write_output(const char *name, const void *bytes, std::size_t size);

// --- the commands -------------------------------------------------------

struct chart_options {
  const char *image = nullptr; // nullptr: the built-in image
  const char *png = nullptr;
  std::vector<cell_set> sets;
  std::size_t scale = 1;
};
int run_chart(const chart_options &o);

struct diff_options {
  const char *image_a = nullptr, *image_b = nullptr;
  const char *png = nullptr;
  std::size_t scale = 1;
};
int run_diff(const diff_options &o);

enum class target_format { rom, bmp, bdf };
struct convert_options {
  const char *image = nullptr;                               // nullptr: the built-in image
  const char *fontx2_half = nullptr, *fontx2_full = nullptr; // with --fontx2
  const char *output = nullptr;
  target_format to = target_format::rom;
  bool ank8 = false;           // --8x8: the BDF of the 8x8 set alone
  bool wide_ambiguous = false; // --wide-ambiguous
};
int run_convert(const convert_options &o);

#endif
