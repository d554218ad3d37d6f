// FONTX2 files, as MS-DOS font drivers read them: the header "FONTX2", an
// 8-byte name, the width and height in dots and a code flag, then for a
// one-byte file (flag 0) 256 patterns, for a two-byte file (flag 1) a count
// of blocks, each block's first and last Shift_JIS codes (little-endian), and
// the patterns of every code of every block in turn. A pattern is its dot
// rows top to bottom, (width + 7) / 8 bytes each, the leftmost dot in bit 7.
#ifndef CGDOTS_FONT_FONTX2_H
#define CGDOTS_FONT_FONTX2_H

#include <span>

#include "files/failure.h"

// Which of the machine's sets a FONTX2 file holds: the 8x16 one-byte set
// (a one-byte file of 8x16 dots) or the 16x16 cells (a two-byte file of
// 16x16 dots).
enum class fontx2_set { one_byte, two_byte };

// Places the patterns of a whole FONTX2 file in image (a dump's layout):
// one-byte code N at 80xxh's pattern, a Shift_JIS code at the cell of its JIS
// code as the filter converts it (codes without one, or outside the rows of a
// dump, are passed over). Where the bytes are not such a file, image is left
// untouched and the failure says why.
failure fontx2_into_image(std::span<const unsigned char> file, fontx2_set set,
                          unsigned char *image);

// The same for the named file.
failure read_fontx2_file(const char *name, fontx2_set set, unsigned char *image);

#endif
