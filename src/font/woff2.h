// WOFF2, the compressed font files of the web, through the woff2 library.
#ifndef CGDOTS_FONT_WOFF2_H
#define CGDOTS_FONT_WOFF2_H

#include <vector>

// Whether the program was built with the woff2 library; without it, no
// WOFF2 is written.
bool woff2_built_in();

// The WOFF2 file of a TrueType font's file; false where the library refuses it.
bool woff2_of(const std::vector<unsigned char> &truetype, std::vector<unsigned char> &woff2);

#endif
