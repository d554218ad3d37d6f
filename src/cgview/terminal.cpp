#include "cgview/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/write_all.h"

namespace {

// A space for no dot, the upper half block (U+2580) for the upper dot, the
// lower half block (U+2584) for the lower one, the full block (U+2588) for
// both.
struct block {
  char bytes[3];
  std::size_t size;
};
constexpr block blocks[4] = {{{' '}, 1},
                             {{'\xE2', '\x96', '\x80'}, 3},
                             {{'\xE2', '\x96', '\x84'}, 3},
                             {{'\xE2', '\x96', '\x88'}, 3}};

// The most columns a terminal can report: the size is a 16-bit number.
constexpr unsigned long most_columns = 65535;

// Allocated at the first write, where a failure ends the program with a
// message, not before main.
std::vector<char> buffer;
std::size_t used = 0;
failure write_error;

bool write_out(const char *bytes, std::size_t size) {
  write_error = write_all(STDOUT_FILENO, bytes, size);
  return !write_error;
}

// Makes room for size more bytes.
char *reserve(std::size_t size) {
  if (used + size > buffer.size()) {
    if (!write_out(buffer.data(), used))
      return nullptr;
    used = 0;
    if (size > buffer.size())
      buffer.resize(std::max(size, std::size_t{1} << 16));
  }
  return buffer.data() + used;
}

// The characters for each group of four digits, indexed with the first
// digit in the low two bits.
struct four_blocks {
  char bytes[12];
  std::size_t size;
};

constexpr std::array<four_blocks, 256> make_four_blocks() {
  std::array<four_blocks, 256> table{};
  for (unsigned index = 0; index < 256; ++index)
    for (unsigned digit = 0; digit < 4; ++digit) {
      const block &b = blocks[(index >> (2 * digit)) & 3];
      for (std::size_t i = 0; i < b.size; ++i)
        table[index].bytes[table[index].size++] = b.bytes[i];
    }
  return table;
}

constexpr std::array<four_blocks, 256> four_blocks_of = make_four_blocks();

unsigned four_digits(const char *digits) {
  std::uint32_t bytes;
  std::memcpy(&bytes, digits, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big)
    bytes = __builtin_bswap32(bytes);
  bytes &= 0x03030303;
  bytes = (bytes | bytes >> 6) & 0x000F000F;
  return (bytes | bytes >> 12) & 0xFF;
}

// One row of digits, without its trailing spaces.
char *put_row(char *out, const char *digits, std::size_t width) {
  while (width > 0 && digits[width - 1] == '0')
    --width;
  std::size_t column = 0;
  for (; column + 4 <= width; column += 4) {
    const four_blocks &b = four_blocks_of[four_digits(digits + column)];
    std::memcpy(out, b.bytes, sizeof b.bytes);
    out += b.size;
  }
  for (; column < width; ++column) {
    const block &b = blocks[digits[column] - '0'];
    std::memcpy(out, b.bytes, 3);
    out += b.size;
  }
  *out++ = '\n';
  return out;
}

} // namespace

std::size_t terminal_columns() {
  if (const char *env = std::getenv("COLUMNS")) {
    char *end = nullptr;
    const unsigned long columns = std::strtoul(env, &end, 10);
    if (*env >= '0' && *env <= '9' && !*end && columns > 0 && columns <= most_columns)
      return columns;
  }
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
  return 80;
}

failure draw_in_terminal(const glyph_line &line) {
  for (std::size_t row = 0; row < line.rows; ++row) {
    char *out = reserve(3 * line.width + 1);
    if (!out)
      return write_error;
    used = static_cast<std::size_t>(put_row(out, line.digits + row * line.stride, line.width) -
                                    buffer.data());
  }
  return {};
}

failure flush_terminal() {
  if (used > 0 && !write_out(buffer.data(), used))
    return write_error;
  used = 0;
  return {};
}
