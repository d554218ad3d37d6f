// Where every cell of the image outside JIS X 0208 comes from, and the cells
// of JIS X 0208 that a PC-98 holds elsewhere or not at all.
#ifndef CGDOTS_TOOLS_SOURCES_H
#define CGDOTS_TOOLS_SOURCES_H

#include <cstdint>
#include <span>

// The fonts, by the names of their files.
enum class font_id { shnmk16, shnm8x16r, shnm8x16a, misaki_gothic, f16, h16, jksp16, count };

// How a font's codes name its characters.
enum class encoding { unicode, jis_x0208, jis_x0201, latin1, jis_x0212 };

struct font_file {
  const char *name;
  encoding codes;
};
font_file font_file_of(font_id id);

enum class how {
  font,            // `font` at `code`, the next cell at the next code
  font_list,       // `font` at `list[i]` for the run's i-th cell
  nec,             // what code page 932 has at the cell, from the free fonts
  control_picture, // `list[i]`: two letters packed in the low 16 bits
  lower_block,     // the lower eighths, as many as the cell is past `first`, plus one
  left_block,      // the left eighths, likewise
  top_dot_row,
  right_dot_column,
  box,           // the box piece `code`, the next cell the next piece
  box_list,      // the box piece `list[i]`
  triangle_list, // the triangle `list[i]`
  diagonal,      // the diagonal `code`, the next cell the next one
  centred_8x8,   // the 8x8 pattern of the same one-byte code, centred
  doubled_8x8,   // the same, each dot row twice
  narrowed,      // shnmk16 at `list[i]`, its dot columns paired
  ink_centred,   // shnmk16 at `list[i]`, its ink centred in 8 dots
  voiced,        // shnm8x16r at `list[i]` with the voiced sound mark
  semi_voiced,   // the same with the semi-voiced mark
  empty,         // nothing, for the reason `note`
  added_1983,    // nothing, where JIS X 0208-1983 put what code page 932 has there
};

// A run of cells, named by the code the character generator takes for
// them: 00xxh for the 8x8 one-byte patterns, 80xxh for the 8x16 ones, and
// the JIS row and column for the others.
struct source {
  std::uint16_t first;
  std::uint16_t last;
  how what;
  font_id font = font_id::count;
  std::uint32_t code = 0;
  std::span<const std::uint32_t> list = {};
  const char *note = nullptr;
  // What the run's i-th cell holds, where that is not what its `how` says.
  std::span<const std::uint32_t> shows = {};

  constexpr source showing(std::span<const std::uint32_t> characters) const {
    source s = *this;
    s.shows = characters;
    return s;
  }
};

// Every run, in the order of their cells; no two share a cell.
std::span<const source> sources();

// The full-width form of a JIS X 0201 katakana byte (A1h-DFh), or 0.
char32_t fullwidth_kana_of(unsigned byte);

// The half-width form of a full-width character (U+FF01-U+FF5E, the yen
// sign and the broken bar, the katakana of JIS X 0201); any other character
// as it is.
char32_t halfwidth_form_of(char32_t c);

#endif
