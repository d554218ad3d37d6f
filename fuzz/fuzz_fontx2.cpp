// The FONTX2 reader on any file, as a regular file and through a pipe, for
// either set: both readings must agree, a refused regular file (whose size
// is checked before any pattern is placed) must leave the image as it was,
// and no reading writes outside the set it reads.
#include <cstdint>
#include <cstring>
#include <vector>

#include "file_input.h"
#include "font/font_rom.h"
#include "font/fontx2.h"

namespace {

struct reading {
  std::string failed;
  fontx2_tally tally;
  std::vector<unsigned char> image;
};

bool same_tally(const fontx2_tally &a, const fontx2_tally &b) {
  return a.placed == b.placed &&
         std::memcmp(a.passed_over, b.passed_over, sizeof a.passed_over) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const file_input in = file_input_of(data, size, 1 << 16);
  // The set: the file's own flag, so that most inputs pass the header.
  const fontx2_set set =
      in.bytes.size() > 16 && in.bytes[16] == 0 ? fontx2_set::one_byte : fontx2_set::two_byte;
  auto read_named = [&](const char *name) {
    reading r{{}, {}, image_before_reading()};
    r.failed = failure_text(read_fontx2_file(name, set, r.image.data(), r.tally));
    return r;
  };
  reading from_file, from_pipe;
  read_as_regular_file(in.bytes, [&](const char *name) { from_file = read_named(name); });
  read_through_pipe(in.bytes, in.pieces_seed,
                    [&](const char *name) { from_pipe = read_named(name); });
  if (from_file.failed != from_pipe.failed)
    __builtin_trap();
  if (from_file.failed.empty() &&
      (from_file.image != from_pipe.image || !same_tally(from_file.tally, from_pipe.tally)))
    __builtin_trap();
  const std::vector<unsigned char> &untouched = image_before_reading();
  if (!from_file.failed.empty() && from_file.image != untouched)
    __builtin_trap();
  // The bytes outside the set's part of the dump.
  const std::size_t set_begins =
      set == fontx2_set::one_byte ? font_rom_ank16_offset : font_rom_kanji_offset;
  const std::size_t set_ends = set == fontx2_set::one_byte ? font_rom_kanji_offset : font_rom_size;
  for (const reading *r : {&from_file, &from_pipe})
    if (std::memcmp(r->image.data(), untouched.data(), set_begins) != 0 ||
        std::memcmp(r->image.data() + set_ends, untouched.data() + set_ends,
                    font_rom_size - set_ends) != 0)
      __builtin_trap();
  return 0;
}
