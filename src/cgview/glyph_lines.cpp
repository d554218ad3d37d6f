#include "cgview/glyph_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "files/open_file.h"
#include "files/read_some.h"

namespace {

constexpr std::size_t read_size = 256 * 1024;
// The longest line that can still be a row: 16 digits and a CR.
constexpr std::size_t longest_line = 17;

// The glyphs cgdots prints: 4, 8, 12 or 16 rows of 8 digits, or 4 or 8 rows
// of 16 digits (a header at the character generator's bounds gives the
// larger counts), or no rows at all for a height of 0.
std::size_t most_rows(std::size_t width) { return width == 8 ? 16 : 8; }

// Whether all 8 bytes at p are the digits '0' to '3' (30h to 33h).
bool digits_8(const char *p) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return (bytes & 0xFCFCFCFCFCFCFCFC) == 0x3030303030303030;
}

struct line_layout {
  std::size_t width;  // the widest line asked for
  std::size_t stride; // room for a line, or for one glyph wider than that
  std::vector<char> digits;
  std::size_t used = 0; // columns taken by the glyphs so far
  std::size_t rows = 0;
  std::vector<glyph_size> glyphs;
};

line_layout make_layout(std::size_t width) {
  const std::size_t stride = (std::max<std::size_t>(width, 16) + 7) / 8 * 8;
  return {width, stride, std::vector<char>(most_glyph_rows * stride, '0'), 0, 0, {}};
}

// Draws the line so far, if any, and starts an empty one.
failure end_line(line_layout &line, const line_drawer &draw) {
  if (line.used == 0)
    return {};
  const failure stop = draw({line.used, line.rows, line.stride, line.digits.data(), &line.glyphs});
  for (std::size_t row = 0; row < line.rows; ++row)
    std::fill_n(line.digits.begin() + row * line.stride, line.used, '0');
  line.used = 0;
  line.rows = 0;
  line.glyphs.clear();
  return stop;
}

// The glyph being read from one input, and where that input is.
struct reader {
  const char *name;
  std::string &place; // set where the input fails
  std::size_t line_number = 0;
  std::size_t glyph_width = 0; // 0 until its first row
  std::size_t glyph_rows = 0;
  std::size_t glyph_left = 0;

  // What is wrong with the line read last.
  failure error(const std::string &what) {
    place = std::string(name) + ":" + std::to_string(line_number);
    return refusal("%s", what.c_str());
  }
};

// "1 row", "3 rows".
std::string counted(std::size_t count, const char *noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

failure glyph_ended(reader &in, line_layout &line) {
  if (in.glyph_rows % 4 != 0) {
    const bool narrow = in.glyph_width == 8;
    return in.error("a glyph of " + counted(in.glyph_rows, "row") + "; cgdots prints " +
                    (narrow ? "4, 8, 12 or 16 rows of 8 digits" : "4 or 8 rows of 16 digits"));
  }
  if (in.glyph_width > 0)
    line.glyphs.push_back(
        {static_cast<unsigned char>(in.glyph_width), static_cast<unsigned char>(in.glyph_rows)});
  line.used += in.glyph_width;
  line.rows = std::max(line.rows, in.glyph_rows);
  in.glyph_width = in.glyph_rows = 0;
  return {};
}

failure row_read(reader &in, line_layout &line, const char *row, std::size_t size,
                 const line_drawer &draw) {
  if (in.glyph_rows == 0) {
    if (line.used > 0 && line.used + size > line.width)
      if (const failure stop = end_line(line, draw))
        return stop;
    in.glyph_width = size;
    in.glyph_left = line.used;
  } else if (size != in.glyph_width) {
    return in.error("a row of " + std::to_string(size) + " digits in a glyph of " +
                    std::to_string(in.glyph_width));
  }
  if (in.glyph_rows == most_rows(size))
    return in.error("a glyph of more than " + std::to_string(most_rows(size)) +
                    " rows; cgdots prints at most " + std::to_string(most_rows(size)) +
                    " rows of " + std::to_string(size) + " digits");
  std::memcpy(line.digits.data() + in.glyph_rows * line.stride + in.glyph_left, row, size);
  ++in.glyph_rows;
  return {};
}

// Why a line that is not empty is not a row.
failure bad_row(reader &in, const char *text, std::size_t size) {
  if (size > 16)
    return in.error("a row of more than 16 characters; a row has 8 or 16 digits");
  if (std::memchr(text, '\r', size))
    return in.error("a carriage return before the end of the line");
  if (size != 8 && size != 16)
    return in.error("a row of " + counted(size, "character") + "; a row has 8 or 16 digits");
  return in.error("a row holds something other than the digits 0 to 3");
}

// One line without its LF.
failure line_read(reader &in, line_layout &line, const char *text, std::size_t size,
                  const line_drawer &draw) {
  ++in.line_number;
  if (size > 0 && text[size - 1] == '\r')
    --size; // the line end of DOS text
  if (size == 0)
    return glyph_ended(in, line);
  const bool is_row =
      (size == 8 && digits_8(text)) || (size == 16 && digits_8(text) && digits_8(text + 8));
  if (!is_row)
    return bad_row(in, text, size);
  return row_read(in, line, text, size, draw);
}

// The number of digits of the row at p, where the size bytes there begin with
// a whole row and its LF; else 0. This is the common case, and it is found
// without searching for the LF.
std::size_t row_size(const char *p, std::size_t size) {
  if (size > 8 && p[8] == '\n' && digits_8(p))
    return 8;
  if (size > 16 && p[16] == '\n' && digits_8(p) && digits_8(p + 8))
    return 16;
  return 0;
}

// Reads one input to its end, laying its glyphs out in the line.
failure parse_input(int fd, reader &in, line_layout &line, std::vector<char> &buffer,
                    const line_drawer &draw, const std::function<failure()> &before_read) {
  std::size_t start = 0, end = 0;
  for (;;) {
    const char *text = buffer.data() + start;
    if (const std::size_t size = row_size(text, end - start)) {
      ++in.line_number;
      if (const failure stop = row_read(in, line, text, size, draw))
        return stop;
      start += size + 1;
      continue;
    }
    if (const char *newline = static_cast<const char *>(std::memchr(text, '\n', end - start))) {
      const std::size_t size = static_cast<std::size_t>(newline - text);
      if (const failure stop = line_read(in, line, text, size, draw))
        return stop;
      start += size + 1;
      continue;
    }
    const std::size_t pending = end - start;
    if (pending > longest_line) {
      ++in.line_number;
      return in.error("a row of more than 16 characters; a row has 8 or 16 digits");
    }
    std::memmove(buffer.data(), buffer.data() + start, pending);
    start = 0;
    end = pending;
    if (const failure stop = before_read())
      return stop;
    std::size_t count;
    if (const failure failed = read_some(fd, buffer.data() + end, read_size, count)) {
      in.place = in.name;
      return failed;
    }
    if (count == 0)
      break;
    end += count;
  }
  if (end > 0) {
    ++in.line_number;
    return in.error("the last line has no newline");
  }
  if (in.glyph_rows > 0)
    return in.error("the last glyph does not end with an empty line");
  return {};
}

} // namespace

failure read_glyph_lines(const std::vector<const char *> &names, std::size_t width,
                         const line_drawer &draw, const std::function<failure()> &before_read,
                         std::string &place) {
  place.clear();
  line_layout line = make_layout(width);
  std::vector<char> buffer(read_size + longest_line);
  for (const char *name : names) {
    reader in{name ? name : "standard input", place};
    int fd = STDIN_FILENO;
    if (name)
      if (const failure failed = open_file(name, O_RDONLY, fd)) {
        place = in.name;
        return failed;
      }
    const failure stop = parse_input(fd, in, line, buffer, draw, before_read);
    if (name)
      ::close(fd);
    if (stop)
      return stop;
  }
  return end_line(line, draw);
}
