// The emulators' font bitmap (FONT.BMP): 2048 rows of 2048 dots, one bit per
// dot, bottom row first as a BMP stores it, the leftmost dot in the high bit
// and ink the bit of the palette's black. One-byte code N is 8 dots wide at
// byte N of the top 16 dot rows; JIS cell (row, column) is 16 dots wide at
// byte 2 * (row - 20h) of dot rows 16 * column to 16 * column + 15. It holds
// no 8x8 set.
#ifndef CGDOTS_FONT_FONT_BITMAP_H
#define CGDOTS_FONT_FONT_BITMAP_H

#include <cstddef>
#include <vector>

inline constexpr std::size_t font_bitmap_side = 2048;
inline constexpr std::size_t font_bitmap_row_bytes = font_bitmap_side / 8;
inline constexpr std::size_t font_bitmap_pixels_size = font_bitmap_side * font_bitmap_row_bytes;

// Which bit is ink in a bitmap's pixels: the index of black in its palette.
enum class bitmap_ink { zero_bits, one_bits };

// Fills the 8x16 and 16x16 patterns of image, a dump's layout, from the
// pixels of a bitmap; the 8x8 set is left as it was.
void font_image_from_bitmap(const unsigned char *pixels, bitmap_ink ink, unsigned char *image);

// The whole bitmap file of image, a dump's layout: the headers (40-byte
// information header, a palette of black then white), then the pixels; its
// 8x8 set is left out, as the format has no place for it.
std::vector<unsigned char> font_bitmap_file_of(const unsigned char *image);

#endif
