#include "font/font_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/read_some.h"
#include "font/font_bitmap.h"
#include "font/font_rom.h"
#include "font/little_endian.h"

namespace {

font_file_result neither_format() {
  return font_file_refusal("not a font image (a %zu-byte font-ROM dump or a %zux%zu one-bit BMP)",
                           font_rom_size, font_bitmap_side, font_bitmap_side);
}

// The headers of a bitmap: a file header of 14 bytes, then an information
// header whose first 40 bytes are the same in every version.
constexpr std::size_t file_header_size = 14;
constexpr std::size_t info_header_base = 40;
constexpr std::size_t longest_headers = file_header_size + 124;

// Where the pixels of the bitmap that head begins lie, or why it is not a
// font image. head holds the file's first bytes, all of them where the file
// is shorter than the longest headers.
struct bitmap_layout {
  font_file_result refusal;
  std::size_t pixels_at = 0;
};

bitmap_layout read_bitmap_headers(std::span<const unsigned char> head) {
  bitmap_layout layout;
  auto refuse = [&](font_file_result why) {
    layout.refusal = why;
    return layout;
  };
  if (head.size() < file_header_size + 4)
    return refuse(font_file_refusal("BMP: the headers end past the file"));
  const std::uint32_t info_size = read_little_endian(head, 14, 4);
  // Image editors write the longer versions 4 and 5 (108 and 124 bytes) as
  // readily as the first.
  if (info_size != 40 && info_size != 108 && info_size != 124)
    return refuse(
        font_file_refusal("BMP: %u-byte header: only 40-, 108- and 124-byte headers are taken",
                          static_cast<unsigned>(info_size)));
  if (head.size() < file_header_size + info_header_base)
    return refuse(font_file_refusal("BMP: the headers end past the file"));
  const std::uint32_t width = read_little_endian(head, 18, 4);
  const auto height = static_cast<std::int32_t>(read_little_endian(head, 22, 4));
  if (height < 0)
    return refuse(font_file_refusal("BMP: top-down rows are not taken"));
  if (width != font_bitmap_side || static_cast<std::uint32_t>(height) != font_bitmap_side)
    return refuse(font_file_refusal("BMP: %ux%u dots: a font image is %zux%zu",
                                    static_cast<unsigned>(width), static_cast<unsigned>(height),
                                    font_bitmap_side, font_bitmap_side));
  if (read_little_endian(head, 26, 2) != 1)
    return refuse(font_file_refusal("BMP: %u planes: only one is taken",
                                    static_cast<unsigned>(read_little_endian(head, 26, 2))));
  if (read_little_endian(head, 28, 2) != 1)
    return refuse(font_file_refusal("BMP: %u bits a dot: only one-bit bitmaps are taken",
                                    static_cast<unsigned>(read_little_endian(head, 28, 2))));
  if (read_little_endian(head, 30, 4) != 0)
    return refuse(font_file_refusal("BMP: compressed pixels are not taken"));
  const std::uint32_t offset = read_little_endian(head, 10, 4);
  if (offset < file_header_size + info_size)
    return refuse(font_file_refusal("BMP: pixels begin within the headers"));
  layout.pixels_at = offset;
  return layout;
}

font_file_result pixels_past_the_end() {
  return font_file_refusal("BMP: pixels end past the file");
}

bool is_bitmap(std::span<const unsigned char> head) {
  return head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
}

font_file_result from_dump(const unsigned char *dump, unsigned char *image) {
  std::memcpy(image, dump, font_rom_size);
  font_file_result result;
  result.has_ank8 = true;
  return result;
}

font_file_result from_bitmap(const unsigned char *pixels, unsigned char *image) {
  font_image_from_bitmap(pixels, image);
  return {};
}

// The file being read, with its bytes' count so far.
struct input {
  int handle;
  std::size_t offset = 0;
  bool regular = false; // a regular file, whose size is known and which can seek
};

// Reads up to size bytes, fewer only at the end of the input; 0 or a
// negative error number.
long read_fully(input &in, unsigned char *bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const long count = read_some(in.handle, bytes + done, size - done);
    if (count < 0)
      return count;
    if (count == 0)
      break;
    done += static_cast<std::size_t>(count);
  }
  in.offset += done;
  return static_cast<long>(done);
}

// Passes over the bytes up to offset without keeping them: a regular file,
// whose size was checked, by seeking; any other by reading.
int skip_to(input &in, std::size_t offset, unsigned char *scratch, std::size_t scratch_size) {
  if (in.regular) {
    if (::lseek(in.handle, static_cast<off_t>(offset), SEEK_SET) < 0)
      return -errno;
    in.offset = offset;
    return 0;
  }
  while (in.offset < offset) {
    const std::size_t step = std::min(offset - in.offset, scratch_size);
    const long count = read_fully(in, scratch, step);
    if (count < 0)
      return static_cast<int>(count);
    if (static_cast<std::size_t>(count) < step)
      return 1;
  }
  return 0;
}

// The pixels of a bitmap, read here; plain storage, so that a program that
// takes no font file pays nothing for it.
alignas(64) unsigned char scratch[font_bitmap_pixels_size];

font_file_result read_bitmap(input &in, std::size_t held, std::size_t file_size) {
  const bitmap_layout layout = read_bitmap_headers({scratch, held});
  if (!font_file_read(layout.refusal))
    return layout.refusal;
  const std::size_t end = layout.pixels_at + font_bitmap_pixels_size;
  if (in.regular && file_size < end)
    return pixels_past_the_end();
  std::size_t have = 0;
  if (layout.pixels_at < held) {
    have = held - layout.pixels_at;
    std::memmove(scratch, scratch + layout.pixels_at, have);
  } else if (const int skipped = skip_to(in, layout.pixels_at, scratch, sizeof scratch)) {
    font_file_result result;
    if (skipped < 0)
      result.error = skipped;
    else
      result = pixels_past_the_end();
    return result;
  }
  const long count = read_fully(in, scratch + have, font_bitmap_pixels_size - have);
  font_file_result result;
  if (count < 0)
    result.error = static_cast<int>(count);
  else if (have + static_cast<std::size_t>(count) < font_bitmap_pixels_size)
    result = pixels_past_the_end();
  return result;
}

font_file_result read_open_file(input &in, unsigned char *image) {
  struct stat status;
  if (::fstat(in.handle, &status) != 0)
    return {-errno};
  in.regular = S_ISREG(status.st_mode);
  const std::size_t file_size = in.regular ? static_cast<std::size_t>(status.st_size) : 0;
  // A dump is exactly font_rom_size bytes: one more tells that it is not.
  const long count = read_fully(in, scratch, font_rom_size + 1);
  if (count < 0)
    return {static_cast<int>(count)};
  const auto held = static_cast<std::size_t>(count);
  if (held == font_rom_size)
    return from_dump(scratch, image);
  if (!is_bitmap({scratch, held}))
    return neither_format();
  font_file_result result = read_bitmap(in, held, file_size);
  if (font_file_read(result))
    result = from_bitmap(scratch, image);
  return result;
}

} // namespace

font_file_result font_file_refusal(const char *format, ...) {
  font_file_result result;
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(result.why, sizeof result.why, format, args);
  va_end(args);
  return result;
}

font_file_result font_image_from_bytes(std::span<const unsigned char> file, unsigned char *image) {
  if (file.size() == font_rom_size)
    return from_dump(file.data(), image);
  if (!is_bitmap(file))
    return neither_format();
  const bitmap_layout layout =
      read_bitmap_headers(file.first(std::min(file.size(), longest_headers)));
  if (!font_file_read(layout.refusal))
    return layout.refusal;
  if (file.size() < layout.pixels_at + font_bitmap_pixels_size)
    return pixels_past_the_end();
  return from_bitmap(file.data() + layout.pixels_at, image);
}

font_file_result read_font_file(const char *name, unsigned char *image) {
  input in{-1};
  do
    in.handle = ::open(name, O_RDONLY | O_CLOEXEC);
  while (in.handle < 0 && errno == EINTR);
  if (in.handle < 0)
    return {-errno};
  const font_file_result result = read_open_file(in, image);
  ::close(in.handle);
  return result;
}

void report_font_file(const char *program, const char *name, const font_file_result &result) {
  std::fprintf(stderr, "%s: %s: %s\n", program, name,
               result.error ? std::strerror(-result.error) : result.why);
}
