// A font image of the user's own, read from a file at start, in either of the
// formats PC-98 emulators read: a font-ROM dump (FONT.ROM) or a 2048x2048
// one-bit bitmap (FONT.BMP).
#ifndef CGDOTS_PLATFORM_HOST_FONT_FILE_H
#define CGDOTS_PLATFORM_HOST_FONT_FILE_H

#include <cstddef>
#include <span>

// Fills image (font_rom_size bytes, laid out as a dump) from the bytes of a
// whole font file; a bitmap, which has no 8x8 set, gets the built-in image's.
// False, image untouched, if the bytes are in neither format or a bitmap's
// pixel data is cut short.
bool make_font_image(std::span<const unsigned char> file, unsigned char *image);

// Reads the named font file whole and serves the character generator from
// it. On failure reports "cgdots: NAME: REASON" and returns false.
bool load_font_file(const char *name);

#endif
