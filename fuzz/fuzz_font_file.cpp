// The font-image reader (font-ROM dumps and font bitmaps) on any file, as a
// regular file and through a pipe: both readings must agree, a refused file
// must leave the image as it was, a dump is taken byte for byte, and a bitmap
// leaves the 8x8 set alone. Built twice, seeded with dumps and with bitmaps.
#include <cstdint>
#include <cstring>
#include <vector>

#include "file_input.h"
#include "font/font_bitmap.h"
#include "font/font_file.h"
#include "font/font_rom.h"

namespace {

struct reading {
  std::string failed;
  bool has_ank8 = false;
  std::vector<unsigned char> image;
};

// The failure with what only a regular file's reader can know left out: the
// size of a file that is not a font image, which a pipe's reader tells only
// where the pipe ended within a dump's size.
std::string without_size(const std::string &failed) {
  const std::string neither = "not a font image (";
  if (failed.compare(0, neither.size(), neither) != 0)
    return failed;
  return failed.substr(0, failed.find(')') + 1);
}

reading read_named(const char *name) {
  reading r{{}, false, image_before_reading()};
  r.failed = failure_text(read_font_file(name, r.image.data(), r.has_ank8));
  return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // Enough fill for a bitmap whose pixels begin as far past its headers as
  // the reader takes, and a little more.
  const file_input in = file_input_of(data, size, font_bitmap_pixels_size + (1 << 20) + 1024);
  reading from_file, from_pipe;
  read_as_regular_file(in.bytes, [&](const char *name) { from_file = read_named(name); });
  read_through_pipe(in.bytes, in.pieces_seed,
                    [&](const char *name) { from_pipe = read_named(name); });
  if (without_size(from_file.failed) != without_size(from_pipe.failed) ||
      from_file.image != from_pipe.image ||
      (from_file.failed.empty() && from_file.has_ank8 != from_pipe.has_ank8))
    __builtin_trap();
  const std::vector<unsigned char> &untouched = image_before_reading();
  if (!from_file.failed.empty()) {
    if (from_file.image != untouched)
      __builtin_trap();
  } else if (from_file.has_ank8) {
    if (in.bytes.size() != font_rom_size ||
        std::memcmp(from_file.image.data(), in.bytes.data(), font_rom_size) != 0)
      __builtin_trap();
  } else if (std::memcmp(from_file.image.data() + font_rom_ank8_offset,
                         untouched.data() + font_rom_ank8_offset,
                         font_rom_ank16_offset - font_rom_ank8_offset) != 0 ||
             in.bytes.size() < 2 || in.bytes.compare(0, 2, "BM") != 0) {
    __builtin_trap();
  }
  return 0;
}
