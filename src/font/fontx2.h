// FONTX2 files, as MS-DOS font drivers read them: the header "FONTX2", an
// 8-byte name, the width and height in dots and a code flag, then for a
// one-byte file (flag 0) 256 patterns, for a two-byte file (flag 1) a count
// of blocks, each block's first and last Shift_JIS codes (little-endian), and
// the patterns of every code of every block in turn. A pattern is its dot
// rows top to bottom, (width + 7) / 8 bytes each, the leftmost dot in bit 7.
#ifndef CGDOTS_FONT_FONTX2_H
#define CGDOTS_FONT_FONTX2_H

#include <cstddef>
#include <string>
#include <vector>

#include "files/failure.h"

// Which of the machine's sets a FONTX2 file holds: the 8x16 one-byte set
// (a one-byte file of 8x16 dots) or the 16x16 cells (a two-byte file of
// 16x16 dots).
enum class fontx2_set { one_byte, two_byte };

// Why a code of a two-byte file places no cell.
enum class fontx2_skip {
  not_shift_jis, // not a pair of a lead byte and a second byte
  user_defined,  // lead bytes F0h-F9h, which have no JIS code
  ibm_extension, // lead bytes FAh-FCh, which have no JIS code
  past_the_dump, // JIS rows 7Dh and 7Eh, which a dump does not hold
  placed_before, // an earlier block holds it, and a driver takes the first
};
inline constexpr std::size_t fontx2_skip_kinds = 5;

// What a FONTX2 file gave: how many patterns it placed, and how many of its
// codes were passed over for each reason.
struct fontx2_tally {
  std::size_t placed = 0;
  std::size_t passed_over[fontx2_skip_kinds]{};
};

// Places the patterns of the named FONTX2 file in image (a dump's layout),
// reading it as it comes, from a pipe as from a regular file, and no further
// than its last pattern: one-byte code N at 80xxh's pattern, a Shift_JIS
// code at the cell of its JIS code as the filter converts it (the others are
// passed over and counted in tally). A header that is not one of set's
// refuses the file before its patterns are read, and a file that places no
// cell is refused too; a refused file may have placed some of its patterns.
failure read_fontx2_file(const char *name, fontx2_set set, unsigned char *image,
                         fontx2_tally &tally);

// The FONTX2 file of set from image (a dump's layout), named name (at most
// 8 characters, padded with spaces): the one-byte file of the 8x16 set, or
// the two-byte file of every cell of the dump, each lead byte's codes in two
// blocks (40h-7Eh and 80h-FCh, around the 7Fh that is no second byte). A
// cell of a half-width row is 16 dots wide in the file, its right half blank,
// as the character generator serves it.
std::vector<unsigned char> fontx2_file_of(const unsigned char *image, fontx2_set set,
                                          const std::string &name);

// The codes tally passed over, as "N codes passed over: K under lead bytes
// F0h-F9h (...), ..."; empty where none was.
std::string fontx2_passed_over(const fontx2_tally &tally);

#endif
