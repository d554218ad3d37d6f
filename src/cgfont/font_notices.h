// The notices of the fonts the built-in image is drawn from (fonts/README.md),
// which every font made of the built-in image carries.
#ifndef CGDOTS_CGFONT_FONT_NOTICES_H
#define CGDOTS_CGFONT_FONT_NOTICES_H

// Who holds the rights in each font, in a paragraph.
extern const char builtin_copyright[];

// The licences of the fonts, as their authors wrote them.
extern const char builtin_licence[];

#endif
