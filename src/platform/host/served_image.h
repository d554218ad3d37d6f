// The font image the host's character generator serves: the built-in one
// unless the start-up loads the font file that CGDOTS_FONT_IMAGE names.
#ifndef CGDOTS_PLATFORM_HOST_SERVED_IMAGE_H
#define CGDOTS_PLATFORM_HOST_SERVED_IMAGE_H

// Serves image (font_rom_size bytes, a dump's layout) from now on; it must
// last as long as the program reads patterns.
void serve_font_image(const unsigned char *image);

#endif
