#include "font/font_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/open_file.h"
#include "files/read_some.h"
#include "font/bdf_reader.h"
#include "font/font_bitmap.h"
#include "font/font_rom.h"
#include "font/little_endian.h"

namespace {

// The size a refusal tells at most: a pipe is read no further to learn it.
constexpr std::size_t largest_size_told = std::size_t{1} << 24;

// What the refusal of a file that is no font image begins with.
struct not_an_image {
  char text[96];
  not_an_image() {
    std::snprintf(text, sizeof text,
                  "not a font image (a %zu-byte font-ROM dump or a %zux%zu one-bit BMP)",
                  font_rom_size, font_bitmap_side, font_bitmap_side);
  }
};

// A BDF font, which cgfont reads.
failure bdf_font_refused() {
  return refusal("%s: a BDF font (cgfont convert --bdf makes an image of it)", not_an_image().text);
}

// Says what the file was instead by its size, which is the file's, or more
// than largest_size_told.
failure neither_format(std::size_t size) {
  if (size > largest_size_told)
    return refusal("%s: more than %zu bytes, and no BMP", not_an_image().text, largest_size_told);
  return refusal("%s: %zu byte%s%s", not_an_image().text, size, size == 1 ? "" : "s",
                 size > font_rom_size ? ", and no BMP" : "");
}

// The headers of a bitmap: a file header of 14 bytes, then an information
// header whose first 40 bytes are the same in every version, then the
// palette of two colours, 4 bytes each (blue, green, red, unused).
constexpr std::size_t file_header_size = 14;
constexpr std::size_t palette_size = 2 * 4;

// How far past the palette the pixels may begin: writers put them right
// after it, or past a colour profile. Any further and a pipe would be read
// through gigabytes that no font bitmap holds.
constexpr std::size_t largest_gap = std::size_t{1} << 20;

constexpr std::uint32_t black = 0x000000, white = 0xFFFFFF;

// Where the pixels of the bitmap that head begins lie and which bit is ink,
// or why it is not a font image. head holds the file's first bytes, all of
// them where the file is shorter than a dump.
struct bitmap_layout {
  failure refused;
  std::size_t pixels_at = 0;
  bitmap_ink ink = bitmap_ink::zero_bits;
};

bitmap_layout read_bitmap_headers(std::span<const unsigned char> head) {
  bitmap_layout layout;
  auto refuse = [&](const failure &why) {
    layout.refused = why;
    return layout;
  };
  if (head.size() < file_header_size + 4)
    return refuse(refusal("BMP: the headers end past the file"));
  const std::uint32_t info_size = read_little_endian(head, 14, 4);
  // Image editors write the longer versions 4 and 5 (108 and 124 bytes) as
  // readily as the first.
  if (info_size != 40 && info_size != 108 && info_size != 124)
    return refuse(refusal("BMP: %u-byte header: only 40-, 108- and 124-byte headers are taken",
                          static_cast<unsigned>(info_size)));
  const std::size_t palette_at = file_header_size + info_size;
  const std::size_t headers_end = palette_at + palette_size;
  if (head.size() < headers_end)
    return refuse(refusal("BMP: the headers end past the file"));
  const std::uint32_t width = read_little_endian(head, 18, 4);
  const auto height = static_cast<std::int32_t>(read_little_endian(head, 22, 4));
  if (height < 0)
    return refuse(refusal("BMP: top-down rows are not taken"));
  if (width != font_bitmap_side || static_cast<std::uint32_t>(height) != font_bitmap_side)
    return refuse(refusal("BMP: %ux%u dots: a font image is %zux%zu", static_cast<unsigned>(width),
                          static_cast<unsigned>(height), font_bitmap_side, font_bitmap_side));
  if (read_little_endian(head, 26, 2) != 1)
    return refuse(refusal("BMP: %u planes: only one is taken",
                          static_cast<unsigned>(read_little_endian(head, 26, 2))));
  if (read_little_endian(head, 28, 2) != 1)
    return refuse(refusal("BMP: %u bits per dot: only one-bit bitmaps are taken",
                          static_cast<unsigned>(read_little_endian(head, 28, 2))));
  if (read_little_endian(head, 30, 4) != 0)
    return refuse(refusal("BMP: compressed pixels are not taken"));
  // 0 stands for as many colours as the bits can tell apart.
  const std::uint32_t colours = read_little_endian(head, 46, 4);
  if (colours != 0 && colours != 2)
    return refuse(refusal("BMP: palette size %u: a font bitmap's palette has two colours",
                          static_cast<unsigned>(colours)));
  const std::uint32_t first = read_little_endian(head, palette_at, 3);
  const std::uint32_t second = read_little_endian(head, palette_at + 4, 3);
  if (first == black && second == white)
    layout.ink = bitmap_ink::zero_bits;
  else if (first == white && second == black)
    layout.ink = bitmap_ink::one_bits;
  else
    return refuse(refusal("BMP: a palette of %06Xh and %06Xh: a font bitmap's is black and white",
                          static_cast<unsigned>(first), static_cast<unsigned>(second)));
  const std::uint32_t offset = read_little_endian(head, 10, 4);
  if (offset < headers_end)
    return refuse(refusal("BMP: pixels begin within the headers"));
  if (offset - headers_end > largest_gap)
    return refuse(refusal("BMP: pixels begin %zu bytes past the palette: at most %zu are taken",
                          offset - headers_end, largest_gap));
  layout.pixels_at = offset;
  return layout;
}

failure pixels_past_the_end() { return refusal("BMP: pixels end past the file"); }

bool is_bitmap(std::span<const unsigned char> head) {
  return head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
}

failure from_dump(const unsigned char *dump, unsigned char *image, bool &has_ank8) {
  std::memcpy(image, dump, font_rom_size);
  has_ank8 = true;
  return {};
}

failure from_bitmap(const unsigned char *pixels, bitmap_ink ink, unsigned char *image,
                    bool &has_ank8) {
  font_image_from_bitmap(pixels, ink, image);
  has_ank8 = false;
  return {};
}

// The file being read, and how many of its bytes have been read so far.
struct input {
  int handle;
  std::size_t offset = 0;
  bool regular = false; // a regular file, whose size is known and which can seek
};

failure read_fully(input &in, unsigned char *bytes, std::size_t size, std::size_t &done) {
  const failure failed = ::read_fully(in.handle, bytes, size, done);
  in.offset += done;
  return failed;
}

// Passes over the bytes up to offset without keeping them: a regular file,
// whose size was checked, by seeking; any other by reading.
failure skip_to(input &in, std::size_t offset, unsigned char *scratch, std::size_t scratch_size) {
  if (in.regular) {
    if (::lseek(in.handle, static_cast<off_t>(offset), SEEK_SET) < 0)
      return failure(errno);
    in.offset = offset;
    return {};
  }
  while (in.offset < offset) {
    const std::size_t step = std::min(offset - in.offset, scratch_size);
    std::size_t count;
    if (const failure failed = read_fully(in, scratch, step, count))
      return failed;
    if (count < step)
      return pixels_past_the_end();
  }
  return {};
}

// The pixels of a bitmap are read into this static array, not allocated, so
// that a program that reads no font file pays nothing for it.
alignas(64) unsigned char scratch[font_bitmap_pixels_size];

// The size of a file that is no font image, so that a pipe's refusal says
// what a regular file's says: a pipe is read on, into scratch, to its end or
// past largest_size_told.
failure size_of(input &in, std::size_t held, std::size_t file_size, std::size_t &size) {
  if (in.regular) {
    size = file_size;
    return {};
  }
  size = held;
  for (std::size_t count = 1; count > 0 && size <= largest_size_told; size += count)
    if (const failure failed = read_fully(in, scratch, sizeof scratch, count))
      return failed;
  return {};
}

failure read_bitmap(input &in, std::size_t held, std::size_t file_size, unsigned char *image,
                    bool &has_ank8) {
  const bitmap_layout layout = read_bitmap_headers({scratch, held});
  if (layout.refused)
    return layout.refused;
  const std::size_t end = layout.pixels_at + font_bitmap_pixels_size;
  if (in.regular && file_size < end)
    return pixels_past_the_end();
  std::size_t have = 0;
  if (layout.pixels_at < held) {
    have = held - layout.pixels_at;
    std::memmove(scratch, scratch + layout.pixels_at, have);
  } else if (const failure failed = skip_to(in, layout.pixels_at, scratch, sizeof scratch)) {
    return failed;
  }
  std::size_t count;
  if (const failure failed = read_fully(in, scratch + have, font_bitmap_pixels_size - have, count))
    return failed;
  if (have + count < font_bitmap_pixels_size)
    return pixels_past_the_end();
  return from_bitmap(scratch, layout.ink, image, has_ank8);
}

failure read_open_file(input &in, std::span<const unsigned char> head, unsigned char *image,
                       bool &has_ank8) {
  struct stat status;
  if (::fstat(in.handle, &status) != 0)
    return failure(errno);
  in.regular = S_ISREG(status.st_mode);
  const std::size_t file_size = in.regular ? static_cast<std::size_t>(status.st_size) : 0;
  // A dump is exactly font_rom_size bytes: reading one byte more tells a
  // longer file from a dump.
  std::copy(head.begin(), head.end(), scratch);
  in.offset = head.size();
  std::size_t held;
  if (const failure failed =
          read_fully(in, scratch + head.size(), font_rom_size + 1 - head.size(), held))
    return failed;
  held += head.size();
  if (held == font_rom_size)
    return from_dump(scratch, image, has_ank8);
  if (!is_bitmap({scratch, held})) {
    if (begins_as_bdf({reinterpret_cast<const char *>(scratch), held}))
      return bdf_font_refused();
    std::size_t size;
    if (const failure failed = size_of(in, held, file_size, size))
      return failed;
    return neither_format(size);
  }
  return read_bitmap(in, held, file_size, image, has_ank8);
}

} // namespace

failure read_font_file(const char *name, unsigned char *image, bool &has_ank8) {
  input in{-1};
  if (const failure failed = open_file(name, O_RDONLY, in.handle))
    return failed;
  const failure failed = read_open_file(in, {}, image, has_ank8);
  ::close(in.handle);
  return failed;
}

failure read_font_input(int fd, std::span<const unsigned char> head, unsigned char *image,
                        bool &has_ank8) {
  input in{fd};
  return read_open_file(in, head, image, has_ank8);
}
