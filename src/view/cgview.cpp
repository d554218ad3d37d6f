// cgview: shows the glyphs that cgdots prints, in the terminal with block
// characters, or as a PNG image.
//
// The whole input is read and checked before anything is written, so a bad
// input leaves no half-drawn picture behind.

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns digit text into pictures: main gathers options and names, read_input loads each input
// whole, and parse checks it and appends its glyphs to one list that the drawing code shares. That
// list then goes either to show_in_terminal or to write_png by way of dots_of, and both break it
// into lines with lay_out. The drawing code indexes by digit and by column without checks, so it
// relies on parse having run first. Errors in input or output end the program through fail.
const char usage[] = "usage: cgview [--png FILE [--scale N] [--width DOTS]] [FILE ...]\n";

const char help[] =
    "Shows the glyphs that cgdots prints: rows of the digits 0 to 3, one digit\n"
    "for each pair of vertically adjacent dots, an empty line after each glyph.\n"
    "Reads the files named, or standard input.\n"
    "\n"
    "  (no option)     draw the glyphs in the terminal with half-block characters,\n"
    "                  side by side in lines as wide as COLUMNS (default 80)\n"
    "  --png FILE      write them to FILE as a PNG image, one pixel a dot\n"
    "  --scale N       with --png: N x N pixels a dot (default 1)\n"
    "  --width DOTS    with --png: lines of glyphs at most DOTS wide (default 640)\n"
    "  --help          show this text\n";

// One glyph: its digit rows, each 8 or 16 digits from '0' to '3'.
struct glyph {
  std::vector<std::string> rows;
  // The first row can speak for all of them because parse refuses a row of another length. A glyph
  // with no rows has width 0 and takes no room in a line.
  std::size_t width() const { return rows.empty() ? 0 : rows[0].size(); }
};

// Ends with status 1, while main returns 2 for a misused option. std::exit does not unwind the
// caller's locals, so a caller must first close and remove whatever should not stay behind, as
// write_png does with its temporary file.
[[noreturn]] void fail(const std::string &message) {
  std::fprintf(stderr, "cgview: %s\n", message.c_str());
  std::exit(1);
}

// A null name means standard input, which is left open. An input with nothing in it gives an empty
// string, not an error.
std::string read_input(const char *name) {
  std::FILE *in = name ? std::fopen(name, "rb") : stdin;
  if (!in)
    fail(std::string(name) + ": " + std::strerror(errno));
  std::string text;
  char block[65536];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, in)) > 0)
    text.append(block, count);
  // The stream's error flag and errno are taken before fclose, which ends the stream and may
  // change errno.
  const bool failed = std::ferror(in);
  const int error = errno;
  if (name)
    std::fclose(in);
  if (failed)
    fail(std::string(name ? name : "standard input") + ": " + std::strerror(error));
  return text;
}

// Splits cgdots's output into glyphs, or fails naming the line at fault.
void parse(const std::string &text, const std::string &name, std::vector<glyph> &glyphs) {
  glyph current;
  std::size_t line_number = 0;
  std::size_t at = 0;
  // Captures by reference, so each message carries the value line_number has when the fault is
  // found.
  auto where = [&] { return name + ":" + std::to_string(line_number) + ": "; };
  while (at < text.size()) {
    ++line_number;
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos)
      fail(where() + "the last line has no newline");
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // An empty line closes the glyph even if it has no rows, so two empty lines in a row add a
    // glyph of width 0.
    if (line.empty()) {
      glyphs.push_back(std::move(current));
      // A moved-from vector holds no promised value, so the next glyph starts from a fresh one.
      current = glyph{};
      continue;
    }
    // The length counts every character before the newline: 8 digits and a carriage return make 9
    // and are refused.
    if (line.size() != 8 && line.size() != 16)
      fail(where() + "a row of " + std::to_string(line.size()) +
           " characters; a row has 8 or 16 digits");
    if (line.find_first_not_of("0123") != std::string::npos)
      fail(where() + "a row holds something other than the digits 0 to 3");
    if (!current.rows.empty() && line.size() != current.width())
      fail(where() + "a row of " + std::to_string(line.size()) + " digits in a glyph of " +
           std::to_string(current.width()));
    current.rows.push_back(line);
  }
  // Each input must close its own last glyph, so no glyph runs on from one file into the next.
  if (!current.rows.empty())
    fail(where() + "the last glyph does not end with an empty line");
}

// Glyphs laid out in lines no wider than width (a glyph wider than that has
// a line of its own). Returns the index of the first glyph of each line.
std::vector<std::size_t> lay_out(const std::vector<glyph> &glyphs, std::size_t width) {
  std::vector<std::size_t> starts;
  std::size_t used = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // The first glyph opens a line whatever its width. With width 16 and glyphs 8, 8 and 16 wide,
    // the second brings used to exactly 16 and stays, and the third would make 32, so the result
    // is 0, 2.
    if (starts.empty() || used + glyphs[i].width() > width) {
      starts.push_back(i);
      used = 0;
    }
    used += glyphs[i].width();
  }
  return starts;
}

// Counts digit rows, not dots, of the tallest glyph in the half-open range from, to; an empty
// range gives 0.
std::size_t line_height(const std::vector<glyph> &glyphs, std::size_t from, std::size_t to) {
  std::size_t rows = 0;
  for (std::size_t i = from; i < to; ++i)
    rows = std::max(rows, glyphs[i].rows.size());
  return rows;
}

void show_in_terminal(const std::vector<glyph> &glyphs) {
  // Indexed by digit: bit 0 is the upper dot and bit 1 the lower, so 1 is the upper half block, 2
  // the lower half and 3 the full block.
  static const char *const blocks[4] = {" ", "\u2580", "\u2584", "\u2588"};
  std::size_t columns = 80;
  // An unset, non-numeric, zero or negative COLUMNS leaves the default of 80.
  if (const char *env = std::getenv("COLUMNS"); env && std::atoi(env) > 0)
    columns = static_cast<std::size_t>(std::atoi(env));
  std::vector<std::size_t> starts = lay_out(glyphs, columns);
  // The end index closes the last line, so line n is always starts[n] up to starts[n + 1]. With no
  // glyphs it is the only entry and the loop does not run.
  starts.push_back(glyphs.size());
  std::string out;
  for (std::size_t line = 0; line + 1 < starts.size(); ++line) {
    const std::size_t from = starts[line], to = starts[line + 1];
    for (std::size_t row = 0; row < line_height(glyphs, from, to); ++row) {
      std::string text;
      // A glyph shorter than its line is padded with spaces below, which keeps the glyphs to its
      // right in their columns.
      for (std::size_t i = from; i < to; ++i)
        for (std::size_t column = 0; column < glyphs[i].width(); ++column)
          text += row < glyphs[i].rows.size() ? blocks[glyphs[i].rows[row][column] - '0'] : " ";
      // Trimming byte by byte cannot cut a block character, since no byte of a multi-byte UTF-8
      // sequence equals a space.
      while (!text.empty() && text.back() == ' ')
        text.pop_back();
      out += text + "\n";
    }
  }
  // Output may sit in stdio's buffer after fwrite succeeds, so the flush is what brings a failed
  // write to light here.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    fail(std::string("standard output: ") + std::strerror(errno));
}

struct png_options {
  const char *file = nullptr;
  std::size_t scale = 1;
  std::size_t width = 640;
};

// The dots of the glyphs, 0 or 1, row by row.
std::vector<std::vector<unsigned char>> dots_of(const std::vector<glyph> &glyphs,
                                                std::size_t width) {
  std::vector<std::size_t> starts = lay_out(glyphs, width);
  starts.push_back(glyphs.size());
  // Starts at 1 because PNG allows no image of zero width; the widest line sets the rest.
  std::size_t image_width = 1;
  for (std::size_t line = 0; line + 1 < starts.size(); ++line) {
    std::size_t used = 0;
    for (std::size_t i = starts[line]; i < starts[line + 1]; ++i)
      used += glyphs[i].width();
    image_width = std::max(image_width, used);
  }
  std::vector<std::vector<unsigned char>> dots;
  for (std::size_t line = 0; line + 1 < starts.size(); ++line) {
    const std::size_t from = starts[line], to = starts[line + 1];
    const std::size_t top = dots.size();
    // Each digit row becomes two dot rows. New rows start as all 0, which fills the space below
    // short glyphs and to the right of narrow lines.
    dots.resize(top + 2 * line_height(glyphs, from, to),
                std::vector<unsigned char>(image_width, 0));
    std::size_t left = 0;
    for (std::size_t i = from; i < to; ++i) {
      for (std::size_t row = 0; row < glyphs[i].rows.size(); ++row)
        for (std::size_t column = 0; column < glyphs[i].width(); ++column) {
          const int digit = glyphs[i].rows[row][column] - '0';
          // Digit 2, for example, gives 0 in the upper dot row and 1 in the lower.
          dots[top + 2 * row][left + column] = digit & 1;
          dots[top + 2 * row + 1][left + column] = (digit >> 1) & 1;
        }
      left += glyphs[i].width();
    }
  }
  // Without any digit rows the image is still one dot high, and write_png can read dots[0].
  if (dots.empty())
    dots.assign(1, std::vector<unsigned char>(image_width, 0));
  return dots;
}

// Writes the image to a temporary file beside FILE, then puts it in place.
void write_png(const std::vector<glyph> &glyphs, const png_options &options) {
  const auto dots = dots_of(glyphs, options.width);
  const std::size_t scale = options.scale;
  const std::string temporary = std::string(options.file) + ".partial";
  std::FILE *out = std::fopen(temporary.c_str(), "wb");
  if (!out)
    fail(temporary + ": " + std::strerror(errno));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // setjmp gives 0 at first; an error in a later libpng call jumps back here with another value,
  // so those calls carry no checks of their own.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    std::remove(temporary.c_str());
    fail(std::string(options.file) + ": the image could not be written");
  }
  png_init_io(png, out);
  const std::size_t width = dots[0].size() * scale;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width),
               static_cast<png_uint_32>(dots.size() * scale), 8, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(width);
  for (const auto &dot_row : dots) {
    // Dividing by scale repeats each dot across: at scale 3, pixels 0 to 2 come from dot 0 and
    // pixel 3 from dot 1. A dot of 1 is white, 0 black.
    for (std::size_t x = 0; x < width; ++x)
      row[x] = dot_row[x / scale] ? 255 : 0;
    for (std::size_t copy = 0; copy < scale; ++copy)
      png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing writes out what is still buffered, so its result must be known before the rename
  // replaces FILE.
  const bool closed = std::fclose(out) == 0;
  if (!closed || std::rename(temporary.c_str(), options.file) != 0) {
    // Kept because std::remove may change errno.
    const int error = errno;
    std::remove(temporary.c_str());
    fail(std::string(options.file) + ": " + std::strerror(error));
  }
}

std::size_t positive_number(const char *text, const char *option) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Refuses empty text, trailing characters as in 12x, and numbers too big for long, which strtol
  // turns into its limits, outside the range.
  if (!*text || *end || value < 1 || value > 4096)
    fail(std::string(option) + " takes a whole number from 1 to 4096");
  return static_cast<std::size_t>(value);
}

} // namespace

int main(int argc, char **argv) {
  png_options png;
  std::vector<const char *> names;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
      // Null stands for standard input, even for a - that follows --. The pointer kept is argv's
      // own, since arg is gone after this pass of the loop.
      names.push_back(arg == "-" ? nullptr : argv[i]);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--help") {
      std::fputs(usage, stdout);
      std::fputs(help, stdout);
      return 0;
    } else if (arg == "--png" && has_value) {
      // The next argument is taken as the value whatever it looks like, even when it begins with a
      // dash.
      png.file = argv[++i];
    } else if (arg == "--scale" && has_value) {
      png.scale = positive_number(argv[++i], "--scale");
    } else if (arg == "--width" && has_value) {
      png.width = positive_number(argv[++i], "--width");
    } else {
      std::fprintf(stderr, "cgview: %s: unknown option, or its value is missing\n%s", arg.c_str(),
                   usage);
      return 2;
    }
  }
  if (names.empty())
    names.push_back(nullptr);

  std::vector<glyph> glyphs;
  for (const char *name : names)
    parse(read_input(name), name ? name : "standard input", glyphs);
  if (png.file)
    write_png(glyphs, png);
  else
    show_in_terminal(glyphs);
  return 0;
}
