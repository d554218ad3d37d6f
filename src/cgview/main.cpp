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
#include "command_line/exit_status.h"
#include "files/output_file.h"
#include "files/output_target.h"
#include "memory/out_of_memory.h"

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

const program_usage cgview{"cgview", usage, status_failure};

// The widest line a reader of the terminal's output might want.
constexpr std::size_t most_width = 4096;

struct options {
  const char *png = nullptr;
  std::size_t scale = 1;
  std::size_t width = 640;
  const char *scale_given = nullptr; // the values of the options that need --png
  const char *width_given = nullptr;
  std::vector<const char *> names; // nullptr for standard input
};

// Reports the failure, naming place where there is one, and ends cgview.
[[noreturn]] void fail(const std::string &place, const failure &failed) {
  if (place.empty())
    std::fprintf(stderr, "cgview: %s\n", failure_reason(failed));
  else
    report_failure("cgview", place.c_str(), failed);
  std::exit(status_failure);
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
    usage_error(cgview, refusal);
}

// The view appended to its own input would be read back and grow without
// end (`cgview FILE >> FILE`), as cgdots refuses too.
void check_terminal_target(const options &o) {
  for (const char *name : o.names)
    if (target_is_an_input("-", {name ? name : "-"}))
      fail(name ? name : "standard input", refusal("input file is output file"));
}

options read_options(int argc, char **argv) {
  options o;
  const std::vector<const char *> operands =
      operands_of(cgview, argc, argv,
                  {{"png", 0, [&](const char *name) { o.png = file_name(cgview, "--png", name); }},
                   {"scale", 0,
                    [&](const char *n) {
                      o.scale_given = n;
                      o.scale = number_in_range(cgview, "--scale", n, most_scale);
                    }},
                   {"width", 0,
                    [&](const char *dots) {
                      o.width_given = dots;
                      o.width = number_in_range(cgview, "--width", dots, most_width);
                    }},
                   {"help", 0, [] { show(cgview, std::string(usage) + help); }},
                   {"version", 0, [] { show(cgview, version_text("cgview")); }}},
                  nullptr);
  for (const char *name : operands)
    o.names.push_back(std::strcmp(name, "-") == 0 ? nullptr : name);
  if (!o.png) {
    if (o.scale_given)
      usage_error(cgview, "--scale: only with --png");
    if (o.width_given)
      usage_error(cgview, "--width: only with --png");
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
  std::string place;
  const failure stop =
      read_glyph_lines(o.names, terminal_columns(), draw_in_terminal, flush_terminal, place);
  // What was drawn before a bad line stays drawn, ahead of the message.
  const failure flushed = flush_terminal();
  if (stop)
    fail(place.empty() ? "standard output" : place, stop);
  if (flushed)
    fail("standard output", flushed);
  return status_success;
}

int write_png_file(const options &o) {
  dot_picture picture;
  picture.scale = o.scale;
  picture.line_width = o.width;
  std::string place;
  const failure stop = read_glyph_lines(
      o.names, o.width, [&](const glyph_line &line) { return add_line(picture, line); },
      [] { return failure(); }, place);
  if (stop)
    fail(place, stop);
  output_file out;
  if (const failure failed = write_whole_output(
          "cgview", o.png, [&](int fd) { return write_png(picture, fd); }, out)) {
    report_failure("cgview", out.name.c_str(), failed);
    return status_failure;
  }
  return status_success;
}

} // namespace

int main(int argc, char **argv) {
  end_when_memory_runs_out("cgview", status_failure);
  const options o = read_options(argc, argv);
  return o.png ? write_png_file(o) : show_in_terminal(o);
}
