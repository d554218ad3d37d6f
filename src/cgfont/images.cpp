// The font image, its cells and the output files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include "cgfont/cgfont.h"
#include "files/output_file.h"
#include "files/write_all.h"
#include "font/cell_table.h"
#include "font/character_set.h"
#include "font/font_file.h"
#include "font/font_rom.h"
#include "font/fontx2.h"
#include "platform/host/character_generator.h"

// Loads a font image from the built-in bytes, a font file or a pair of FONTX2 files, cuts it into
// patterns by cell code, and writes results out. A code is a set's high byte joined to a low byte:
// all_sets gives the sets, codes_of the codes of one, and pattern_of and held_character what a
// code shows and which character it stands for. Loaders and writers report their own failures on
// standard error and return false, so a caller only has to stop.
extern "C" const char cgfont_cell_table[];

namespace {

// Parsed at the first call and kept for the rest of the run. read_cell_table gives 0 for success,
// else the number of the bad line, which ends the program.
const cell_characters &table() {
  static const cell_characters cells = [] {
    cell_characters read;
    if (const std::size_t line = read_cell_table(cgfont_cell_table, read)) {
      // Built in from fonts/cells.txt, which the generator writes and the tests check.
      std::fprintf(stderr, "%s: the built-in table of cells: line %zu is not a table line\n",
                   program_name, line);
      std::exit(status_trouble);
    }
    return read;
  }();
  return cells;
}

} // namespace

void report(const std::string &message) {
  std::fprintf(stderr, "%s: %s\n", program_name, message.c_str());
}

font_image builtin_font_image() {
  return {"the built-in image", {cgdots_font_image, cgdots_font_image + font_rom_size}, true};
}

bool load_font_image(const char *name, font_image &image) {
  // The buffer gets its full size first, because read_font_file is handed a bare pointer without a
  // length. The caller's earlier image is gone even when the read then fails.
  image = {name, std::vector<unsigned char>(font_rom_size), true};
  const font_file_result result = read_font_file(name, image.bytes.data());
  if (!font_file_read(result)) {
    report_font_file(program_name, name, result);
    return false;
  }
  image.has_ank8 = result.has_ank8;
  if (!image.has_ank8)
    take_builtin_ank8(image.bytes.data());
  return true;
}

bool load_fontx2_image(const char *half, const char *full, font_image &image) {
  // Zeroed bytes leave a cell blank where neither file brings a pattern for it.
  image = {std::string(half) + " and " + full, std::vector<unsigned char>(font_rom_size, 0), false};
  take_builtin_ank8(image.bytes.data());
  for (const auto &[name, set] :
       {std::pair{half, fontx2_set::one_byte}, {full, fontx2_set::two_byte}}) {
    const font_file_result result = read_fontx2_file(name, set, image.bytes.data());
    if (!font_file_read(result)) {
      report_font_file(program_name, name, result);
      return false;
    }
  }
  return true;
}

void say_ank8_is_builtin(const font_image &image, const std::string &into) {
  std::fprintf(stderr, "%s: %s: holds no 8x8 set: %s has the built-in image's\n", program_name,
               image.name.c_str(), into.c_str());
}

std::vector<cell_set> all_sets() {
  std::vector<cell_set> sets{ank8_set, ank16_set};
  // A row's set is its number in the high byte: row 21h gives 2100h.
  for (unsigned row = font_rom_first_row; row <= font_rom_last_row; ++row)
    sets.push_back(static_cast<cell_set>(row << 8));
  return sets;
}

std::vector<std::uint16_t> codes_of(cell_set set) {
  std::vector<std::uint16_t> codes;
  if (is_one_byte_set(set))
    for (unsigned low = 0; low < 256; ++low)
      codes.push_back(static_cast<std::uint16_t>(set | low));
  else
    for (unsigned column = JIS_FIRST_BYTE; column <= JIS_LAST_BYTE; ++column)
      codes.push_back(static_cast<std::uint16_t>(set | column));
  return codes;
}

// Tests the whole array, also the rows below a pattern 8 dots high, so those must stay zero.
bool pattern::blank() const {
  for (const std::uint16_t row : rows)
    if (row)
      return false;
  return true;
}

pattern pattern_of(const font_image &image, std::uint16_t code) {
  // read_character_pattern takes no image, only a code, so the image has to be served before each
  // read; two images can then be read in turn.
  serve_font_image(image.bytes.data());
  std::uint8_t record[2 + 32];
  read_character_pattern(code, record);
  pattern p;
  p.height = 8 * record[0];
  p.width = 8 * record[1];
  // The record starts with height and width in units of 8 dots. Rows are kept with the leftmost
  // dot in bit 15 at either width: bytes 12h 34h of a wide cell become 1234h, byte 81h of a narrow
  // one 8100h.
  for (int y = 0; y < p.height; ++y)
    p.rows[y] = static_cast<std::uint16_t>(
        record[1] == 2 ? record[2 + 2 * y] << 8 | record[3 + 2 * y] : record[2 + y] << 8);
  return p;
}

char32_t held_character(std::uint16_t code) { return table()[code]; }

// A one-byte code loses its set's high byte: 8041h gives 41h.
unsigned shift_jis_of(std::uint16_t code) {
  return is_jis_code(code) ? jis_to_sjis_pair(code) : code & 0xFF;
}

bool write_through(const char *name,
                   const std::function<std::string(int fd, const std::string &shown)> &write) {
  // The callback returns an empty string for success, else the whole message. Only a failed write
  // abandons the output; finish_output comes last and can still fail.
  output_file out;
  if (std::string error = open_output(program_name, name, out); !error.empty()) {
    report(error);
    return false;
  }
  if (std::string error = write(out.fd, out.name); !error.empty()) {
    report(error);
    abandon_output(out);
    return false;
  }
  if (std::string error = finish_output(out); !error.empty()) {
    report(error);
    return false;
  }
  return true;
}

bool write_output(const char *name, const void *bytes, std::size_t size) {
  return write_through(name, [&](int fd, const std::string &shown) -> std::string {
    if (const int error = write_all(fd, bytes, size))
      return shown + ": " + std::strerror(error);
    return {};
  });
}
