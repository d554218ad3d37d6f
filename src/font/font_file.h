// A font image read from a file in either of the formats PC-98 emulators
// read: a font-ROM dump (FONT.ROM) or a 2048x2048 one-bit bitmap (FONT.BMP).
// The programs that take a font file all read it here, so that they accept
// the same files and refuse the others with the same words.
#ifndef CGDOTS_FONT_FONT_FILE_H
#define CGDOTS_FONT_FONT_FILE_H

#include <cstddef>
#include <span>

#include "files/failure.h"

// Fills image (font_rom_size bytes, laid out as a dump) from the named font
// file, read as it comes, from a pipe as from a regular file: all of it from
// a dump; from a bitmap all but the 8x8 set, which is left as it was, and
// has_ank8 says which. Of a bitmap only its headers and its pixels are kept,
// whatever lies between them. Where the file is not a font image, image is
// left untouched and the failure says why.
failure read_font_file(const char *name, unsigned char *image, bool &has_ank8);

// The same, from an open file of which the bytes of head (no more than a
// dump's size) were read already.
failure read_font_input(int fd, std::span<const unsigned char> head, unsigned char *image,
                        bool &has_ank8);

#endif
