/* The layout of a PC-98 font-ROM dump, as emulators read it and as the
   font image built into the host program is made. Plain macros, so that an
   assembler source (through the C preprocessor of a .S file) and CMake can
   read them as well as C++. */
#ifndef CGDOTS_FONT_FONT_ROM_H
#define CGDOTS_FONT_FONT_ROM_H

/* The 8x8 one-byte patterns, what code 00xxh gives: 8 bytes each. */
#define FONT_ROM_ANK8_OFFSET 0x0000
/* The 8x16 one-byte patterns, what code 80xxh gives: 16 bytes each. */
#define FONT_ROM_ANK16_OFFSET 0x0800
/* The 16x16 cells of JIS rows FONT_ROM_FIRST_ROW to FONT_ROM_LAST_ROW. */
#define FONT_ROM_KANJI_OFFSET 0x1800
/* One JIS row: the cells of columns 20h-7Fh. */
#define FONT_ROM_ROW_STRIDE 0x0C00
/* One cell: its 16 left-half bytes top to bottom, then its 16 right-half
   bytes. */
#define FONT_ROM_CELL_SIZE 32
#define FONT_ROM_FIRST_ROW 0x21
#define FONT_ROM_LAST_ROW 0x7C     /* rows 7Dh and 7Eh are not in a dump */
#define FONT_ROM_FIRST_COLUMN 0x20 /* the column of a row's first cell */
/* The whole dump, 288768 bytes. */
#define FONT_ROM_SIZE 0x46800

#ifndef __ASSEMBLER__
#include <cstddef>

inline constexpr std::size_t font_rom_ank8_offset = FONT_ROM_ANK8_OFFSET;
inline constexpr std::size_t font_rom_ank16_offset = FONT_ROM_ANK16_OFFSET;
inline constexpr std::size_t font_rom_kanji_offset = FONT_ROM_KANJI_OFFSET;
inline constexpr std::size_t font_rom_row_stride = FONT_ROM_ROW_STRIDE;
inline constexpr std::size_t font_rom_cell_size = FONT_ROM_CELL_SIZE;
inline constexpr unsigned font_rom_first_row = FONT_ROM_FIRST_ROW;
inline constexpr unsigned font_rom_last_row = FONT_ROM_LAST_ROW;
inline constexpr std::size_t font_rom_size = FONT_ROM_SIZE;

/* Where the 16x16 cell of JIS row row, column column lies in a dump
   (row FONT_ROM_FIRST_ROW to FONT_ROM_LAST_ROW, column 21h-7Eh). */
constexpr std::size_t font_rom_cell_offset(unsigned row, unsigned column) {
  return font_rom_kanji_offset + (row - font_rom_first_row) * font_rom_row_stride +
         (column - FONT_ROM_FIRST_COLUMN) * font_rom_cell_size;
}

static_assert(font_rom_cell_offset(FONT_ROM_LAST_ROW + 1, FONT_ROM_FIRST_COLUMN) == font_rom_size,
              "the kanji rows end the dump");
static_assert(font_rom_ank16_offset + 256 * 16 == font_rom_kanji_offset);
static_assert(font_rom_ank8_offset + 256 * 8 == font_rom_ank16_offset);
#endif

#endif
