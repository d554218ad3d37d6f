// A font image read from a file in either of the formats PC-98 emulators
// read: a font-ROM dump (FONT.ROM) or a 2048x2048 one-bit bitmap (FONT.BMP).
// The programs that take a font file all read it here, so that they accept
// the same files and refuse the others with the same words.
#ifndef CGDOTS_FONT_FONT_FILE_H
#define CGDOTS_FONT_FONT_FILE_H

#include <cstddef>

// What reading a font file came to.
struct font_file_result {
  int error = 0;         // a negative error number where the file could not be read
  char why[112]{};       // where error is 0 and this is not empty: why it is not a font image
  bool has_ank8 = false; // it held the 8x8 one-byte set (a dump does, a bitmap does not)
};

inline bool font_file_read(const font_file_result &result) {
  return result.error == 0 && result.why[0] == '\0';
}

// A refusal, its reason made as printf makes text, for the readers of font
// files.
[[gnu::format(printf, 1, 2)]] font_file_result font_file_refusal(const char *format, ...);

// Fills image (font_rom_size bytes, laid out as a dump) from the named font
// file, read as it comes, from a pipe as from a regular file: all of it from
// a dump; from a bitmap all but the 8x8 set, which is left as it was, and of
// the bitmap only its headers and its pixels are kept, whatever lies between
// them. Where the file is not a font image, image is left untouched and the
// result says why.
font_file_result read_font_file(const char *name, unsigned char *image);

// Writes "PROGRAM: NAME: REASON" on standard error for a result that is not
// font_file_read().
void report_font_file(const char *program, const char *name, const font_file_result &result);

#endif
