// WOFF2, the compressed font files of the web, through the woff2 library.
#ifndef CGDOTS_FONT_TRUETYPE_WOFF2_H
#define CGDOTS_FONT_TRUETYPE_WOFF2_H

#include <vector>

#include "files/failure.h"

// The WOFF2 file of a TrueType font's file; a program built without the
// woff2 library writes none.
failure woff2_of(const std::vector<unsigned char> &truetype, std::vector<unsigned char> &woff2);

#endif
