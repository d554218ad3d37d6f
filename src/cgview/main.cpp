// cgview: shows the glyphs that cgdots prints, in the terminal with block
// characters, or as a PNG image.
//
// Each line of glyphs is drawn as soon as it is complete. A PNG image needs
// its size before its first row, so its dots are kept, one bit each, until
// the input ends; nothing is written when the input is bad.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cgview/dot_picture.h"
#include "cgview/glyph_lines.h"
#include "cgview/terminal.h"
#include "command_line/command_line.h"
#include "files/output_file.h"
#include "files/output_target.h"
#include "memory/out_of_memory.h"
#include "names/printable.h"

namespace {

const char usage[] = "usage: cgview [--png FILE [--scale N] [--width DOTS]] [FILE ...]\n"
                     "       cgview --help | --version\n";

const char help[] =
    "Shows the glyphs that cgdots prints: rows of the digits 0 to 3, one digit\n"
    "for each pair of vertically adjacent dots, an empty line after each glyph.\n"
    "Reads the files named, or standard input.\n"
    "\n"
    "  (no option)     draw the glyphs in the terminal with half-block characters,\n"
    "                  side by side in lines as wide as COLUMNS or the terminal\n"
    "  --png FILE      write them to FILE (- for standard output) as a PNG image,\n"
    "                  one pixel per dot\n"
    "  --scale N       with --png: N x N pixels per dot, 1 to 64 (default 1)\n"
    "  --width DOTS    with --png: lines of glyphs at most DOTS wide, 1 to 4096\n"
    "                  (default 640)\n"
    "  --help          show this text\n"
    "  --version       show the version\n";

// --scale has cgfont's range; --width is at most the widest line a reader of
// the terminal's output might want.
constexpr std::size_t most_scale = 64, most_width = 4096;

struct options {
  const char *png = nullptr;
  std::size_t scale = 1;
  std::size_t width = 640;
  const char *scale_given = nullptr; // the values of the options that need --png
  const char *width_given = nullptr;
  std::vector<const char *> names; // nullptr for standard input
};

[[noreturn]] void usage_error(const std::string &message) {
  std::fprintf(stderr, "cgview: %s\n%s", printable(message).c_str(), usage);
  std::exit(2);
}

[[noreturn]] void fail(const std::string &message) {
  std::fprintf(stderr, "cgview: %s\n", printable(message).c_str());
  std::exit(1);
}

std::size_t number_of(const char *option, const char *text, std::size_t most) {
  const std::size_t value = whole_number(text, most);
  if (value == 0)
    usage_error(std::string(option) + ": " + text + ": not a whole number from 1 to " +
                std::to_string(most));
  return value;
}

[[noreturn]] void show(const std::string &text) {
  if (const std::string error = write_to_standard_output(text); !error.empty())
    fail(error);
  std::exit(0);
}

std::vector<const char *> input_names(const options &o) {
  std::vector<const char *> inputs;
  for (const char *name : o.names)
    inputs.push_back(name ? name : "-");
  return inputs;
}

// A binary image is not drawn onto a terminal, and a picture does not
// replace what it is made from.
void check_png_target(const options &o) {
  if (const std::string refusal = output_refusal("--png", o.png, true, input_names(o), "picture");
      !refusal.empty())
    usage_error(refusal);
}

// The view appended to its own input would be read back and grow without
// end (`cgview FILE >> FILE`), as cgdots refuses too.
void check_terminal_target(const options &o) {
  for (const char *name : o.names)
    if (target_is_an_input("-", {name ? name : "-"}))
      fail(std::string(name ? name : "standard input") + ": input file is output file");
}

options read_options(int argc, char **argv) {
  options o;
  const command_line line =
      read_command_line(argc, argv,
                        {{"png", 0,
                          [&](const char *name) {
                            if (!*name)
                              usage_error("--png: the file name is empty");
                            o.png = name;
                          }},
                         {"scale", 0,
                          [&](const char *n) {
                            o.scale_given = n;
                            o.scale = number_of("--scale", n, most_scale);
                          }},
                         {"width", 0,
                          [&](const char *dots) {
                            o.width_given = dots;
                            o.width = number_of("--width", dots, most_width);
                          }},
                         {"help", 0, [] { show(std::string(usage) + help); }},
                         {"version", 0, [] { show(version_text("cgview")); }}},
                        nullptr);
  if (!line.error.empty())
    usage_error(line.error);
  for (const char *name : line.operands)
    o.names.push_back(std::strcmp(name, "-") == 0 ? nullptr : name);
  if (!o.png) {
    if (o.scale_given)
      usage_error("--scale: only with --png");
    if (o.width_given)
      usage_error("--width: only with --png");
  }
  if (o.names.empty())
    o.names.push_back(nullptr);
  if (o.png)
    check_png_target(o);
  else
    check_terminal_target(o);
  return o;
}

int show_in_terminal(const options &o) {
  const std::string stop =
      read_glyph_lines(o.names, terminal_columns(), draw_in_terminal, flush_terminal);
  // What was drawn before a bad line stays drawn, ahead of the message.
  const std::string flushed = flush_terminal();
  if (!stop.empty())
    fail(stop);
  if (!flushed.empty())
    fail(flushed);
  return 0;
}

int write_png_file(const options &o) {
  dot_picture picture;
  picture.scale = o.scale;
  picture.line_width = o.width;
  const std::string stop = read_glyph_lines(
      o.names, o.width, [&](const glyph_line &line) { return add_line(picture, line); },
      [] { return std::string(); });
  if (!stop.empty())
    fail(stop);
  output_file out;
  if (const failure failed = write_whole_output(
          "cgview", o.png, [&](int fd) { return write_png(picture, fd); }, out)) {
    report_failure("cgview", out.name.c_str(), failed);
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  end_when_memory_runs_out("cgview", 1);
  const options o = read_options(argc, argv);
  return o.png ? write_png_file(o) : show_in_terminal(o);
}
