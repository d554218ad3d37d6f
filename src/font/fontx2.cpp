#include "font/fontx2.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "files/open_file.h"
#include "files/read_some.h"
#include "font/character_set.h"
#include "font/font_rom.h"
#include "font/little_endian.h"

namespace {

constexpr std::size_t header_size = 17;

failure patterns_past_the_end() { return refusal("FONTX2: patterns end past the file"); }

unsigned little_endian_16(std::span<const unsigned char> file, std::size_t at) {
  return read_little_endian(file, at, 2);
}

failure one_byte_into(std::span<const unsigned char> file, unsigned char *image) {
  if (file.size() < header_size + 256 * 16)
    return patterns_past_the_end();
  std::memcpy(image + font_rom_ank16_offset, file.data() + header_size, 256 * 16);
  return {};
}

failure two_byte_into(std::span<const unsigned char> file, unsigned char *image) {
  if (file.size() < header_size + 1)
    return refusal("FONTX2: the table of blocks ends past the file");
  const std::size_t blocks = file[header_size];
  const std::size_t table = header_size + 1;
  std::size_t patterns = table + 4 * blocks;
  if (file.size() < patterns)
    return refusal("FONTX2: the table of blocks ends past the file");
  std::size_t codes = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    const unsigned first = little_endian_16(file, table + 4 * b);
    const unsigned last = little_endian_16(file, table + 4 * b + 2);
    if (last < first)
      return refusal("FONTX2: block %zu runs backwards (%04Xh-%04Xh)", b + 1, first, last);
    codes += last - first + 1;
  }
  if (file.size() < patterns + 32 * codes)
    return patterns_past_the_end();
  for (std::size_t b = 0; b < blocks; ++b) {
    const unsigned first = little_endian_16(file, table + 4 * b);
    const unsigned last = little_endian_16(file, table + 4 * b + 2);
    for (unsigned pair = first; pair <= last; ++pair, patterns += 32) {
      const unsigned code = sjis_to_jis(pair);
      if (!code || (code >> 8) > font_rom_last_row)
        continue;
      unsigned char *cell = image + font_rom_cell_offset(code >> 8, code & 0xFF);
      for (std::size_t r = 0; r < 16; ++r) {
        cell[r] = file[patterns + 2 * r];
        cell[16 + r] = file[patterns + 2 * r + 1];
      }
    }
  }
  return {};
}

} // namespace

failure fontx2_into_image(std::span<const unsigned char> file, fontx2_set set,
                          unsigned char *image) {
  if (file.size() < header_size || std::memcmp(file.data(), "FONTX2", 6) != 0)
    return refusal("not a FONTX2 file (no \"FONTX2\" header)");
  const unsigned width = file[14], height = file[15], flag = file[16];
  const bool one_byte = set == fontx2_set::one_byte;
  if (flag > 1)
    return refusal("FONTX2: code flag %u: only 0 (one-byte) and 1 (Shift_JIS) are taken", flag);
  if (flag != (one_byte ? 0u : 1u))
    return refusal("FONTX2: a %s file where a %s file is wanted", flag ? "two-byte" : "one-byte",
                   one_byte ? "one-byte (half-width)" : "two-byte (full-width)");
  const unsigned wanted = one_byte ? 8 : 16;
  if (width != wanted || height != 16)
    return refusal("FONTX2: %ux%u dots: a %s file here is %ux16", width, height,
                   one_byte ? "one-byte" : "two-byte", wanted);
  return one_byte ? one_byte_into(file, image) : two_byte_into(file, image);
}

failure read_fontx2_file(const char *name, fontx2_set set, unsigned char *image) {
  int fd;
  if (const failure failed = open_file(name, O_RDONLY, fd))
    return failed;
  std::vector<unsigned char> bytes;
  unsigned char buffer[1 << 16];
  std::size_t count;
  failure failed;
  while (!(failed = read_some(fd, buffer, sizeof buffer, count)) && count > 0)
    bytes.insert(bytes.end(), buffer, buffer + count);
  ::close(fd);
  if (failed)
    return failed;
  return fontx2_into_image(bytes, set, image);
}
