// cgfont: looks at a PC-98 character generator's font, compares two, and
// converts one for other tools. This file reads the command line.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cgfont/cgfont.h"
#include "cgfont/output.h"
#include "command_line/command_line.h"
#include "files/output_target.h"
#include "font/font_rom.h"
#include "memory/out_of_memory.h"
#include "names/printable.h"

namespace {

const char usage[] =
    "usage: cgfont chart [FONT | --fontx2 HALF FULL] --png FILE [--rows LIST] [--scale N]\n"
    "       cgfont diff FONT_A FONT_B|--fontx2 HALF FULL [--rows LIST] [--png FILE [--scale N]]\n"
    "       cgfont convert [IMAGE | --fontx2 HALF FULL | --bdf FONT [--base IMAGE]]\n"
    "                      -o FILE --to rom|bmp|bdf|ttf|woff2|fontx2 [--8x8] [--wide-ambiguous]\n"
    "                      [--name NAME] [--half HALF]\n"
    "       cgfont --help | --version\n";

constexpr std::size_t most_scale = 64;

[[noreturn]] void usage_error(const std::string &why) {
  std::fprintf(stderr, "%s: %s\n%s", program_name, printable(why).c_str(), usage);
  std::exit(status_trouble);
}

[[noreturn]] void show(const std::string &text) {
  if (const std::string error = write_to_standard_output(text); !error.empty()) {
    report(error);
    std::exit(status_trouble);
  }
  std::exit(status_same);
}

// The operands of a command (or of cgfont itself, where command is nullptr).
// Each option is handed to its rule as it comes; every command takes --help
// and --version.
std::vector<const char *> operands_of(int argc, char **argv, const char *command,
                                      std::vector<option_rule> rules) {
  rules.push_back({"help", 'h', [] { show(usage); }});
  rules.push_back({"version", 0, [] { show(version_text(program_name)); }});
  const command_line line = read_command_line(argc, argv, rules, command);
  if (!line.error.empty())
    usage_error(line.error);
  return line.operands;
}

// XLFD's fields are parted by '-', and '*', '?' stand for any field in a
// pattern; ',' and '"' break the property's string.
bool is_xlfd_family(const std::string &name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return c >= 0x20 && c <= 0x7E && !std::strchr("-*?,\"", c); });
}

bool is_fontx2_name(const std::string &name) {
  return name.size() <= 8 &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

const char *file_name(const char *option, const char *name) {
  if (!*name)
    usage_error(std::string(option) + ": the file name is empty");
  return name;
}

std::size_t scale_of(const char *text) {
  const std::size_t scale = whole_number(text, most_scale);
  if (scale == 0)
    usage_error(std::string("--scale: ") + text + ": not a whole number from 1 to " +
                std::to_string(most_scale));
  return scale;
}

unsigned row_of(const std::string &text, const std::string &item) {
  char *end = nullptr;
  const unsigned long row = std::strtoul(text.c_str(), &end, 16);
  if (text.size() != 2 || *end || row < font_rom_first_row || row > font_rom_last_row)
    usage_error("--rows: " + item + ": rows are two hex digits, 21 to 7C, or ank8 or ank16");
  return static_cast<unsigned>(row);
}

// A list such as 21-2F,79-7C,ank8,ank16; the sets in the chart's order.
std::vector<cell_set> sets_of(const std::string &list) {
  if (list.empty())
    usage_error("--rows: the list is empty");
  std::vector<bool> wanted(0x100);
  std::size_t at = 0;
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string item = list.substr(at, comma - at);
    at = comma + 1;
    if (item.empty()) {
      usage_error("--rows: " + list + ": an item of the list is empty");
    } else if (item == "ank8") {
      wanted[0] = true;
    } else if (item == "ank16") {
      wanted[0x80] = true;
    } else {
      const std::size_t dash = item.find('-');
      const unsigned first = row_of(item.substr(0, dash), item);
      const unsigned last = dash == std::string::npos ? first : row_of(item.substr(dash + 1), item);
      if (last < first)
        usage_error("--rows: " + item + ": a range runs from the lower row");
      for (unsigned row = first; row <= last; ++row)
        wanted[row] = true;
    }
  }
  std::vector<cell_set> sets;
  for (const cell_set set : all_sets())
    if (wanted[set >> 8])
      sets.push_back(set);
  return sets;
}

option_rule fontx2_rule(font_source &font) {
  return {"fontx2", 0, [&](const char *half, const char *full) {
            font.fontx2_half = file_name("--fontx2", half);
            font.fontx2_full = file_name("--fontx2", full);
          }};
}

int chart(int argc, char **argv) {
  chart_options o;
  o.sets = all_sets();
  const auto fonts =
      operands_of(argc, argv, "chart",
                  {{"png", 0, [&](const char *file) { o.png = file_name("--png", file); }},
                   {"rows", 0, [&](const char *list) { o.sets = sets_of(list); }},
                   {"scale", 0, [&](const char *n) { o.scale = scale_of(n); }},
                   fontx2_rule(o.font)});
  if (fonts.size() + (o.font.fontx2_half != nullptr) > 1)
    usage_error("chart takes one font: a file or --fontx2 HALF FULL");
  if (!o.png)
    usage_error("chart needs --png FILE");
  o.font.file = fonts.empty() ? nullptr : fonts[0];
  check_target("--png", o.png, true, {o.font.file, o.font.fontx2_half, o.font.fontx2_full},
               "picture");
  return run_chart(o);
}

int diff(int argc, char **argv) {
  diff_options o;
  o.sets = all_sets();
  bool scaled = false;
  const auto fonts =
      operands_of(argc, argv, "diff",
                  {{"png", 0, [&](const char *file) { o.png = file_name("--png", file); }},
                   {"rows", 0, [&](const char *list) { o.sets = sets_of(list); }},
                   {"scale", 0,
                    [&](const char *n) {
                      o.scale = scale_of(n);
                      scaled = true;
                    }},
                   fontx2_rule(o.b)});
  // FONTX2 files stand for the second font, to be checked against the first.
  if (fonts.size() + (o.b.fontx2_half != nullptr) != 2)
    usage_error("diff takes two fonts: two files, or a file and --fontx2 HALF FULL");
  if (scaled && !o.png)
    usage_error("--scale: only with --png");
  // The listing goes to standard output: the picture cannot go there too.
  if (o.png && target_is_standard_output(o.png))
    usage_error(std::string("--png ") + o.png +
                ": standard output carries the listing; name a file for the picture");
  o.a.file = fonts[0];
  o.b.file = fonts.size() > 1 ? fonts[1] : nullptr;
  if (o.png)
    check_target("--png", o.png, true, {o.a.file, o.b.file, o.b.fontx2_half, o.b.fontx2_full},
                 "picture");
  return run_diff(o);
}

struct format_name {
  const char *name;
  target_format format;
};
constexpr format_name formats[] = {
    {"rom", target_format::rom}, {"bmp", target_format::bmp},     {"bdf", target_format::bdf},
    {"ttf", target_format::ttf}, {"woff2", target_format::woff2}, {"fontx2", target_format::fontx2},
};

target_format format_of(const char *name) {
  std::string names;
  for (const format_name &f : formats) {
    if (std::strcmp(name, f.name) == 0)
      return f.format;
    names += std::string(names.empty()                 ? ""
                         : &f == std::end(formats) - 1 ? " and "
                                                       : ", ") +
             f.name;
  }
  usage_error(std::string("--to ") + name + ": the formats are " + names);
}

int convert(int argc, char **argv) {
  convert_options o;
  bool formatted = false;
  const auto images =
      operands_of(argc, argv, "convert",
                  {{nullptr, 'o', [&](const char *file) { o.output = file_name("-o", file); }},
                   {"to", 0,
                    [&](const char *name) {
                      o.to = format_of(name);
                      formatted = true;
                    }},
                   {"fontx2", 0,
                    [&](const char *half, const char *full) {
                      o.fontx2_half = file_name("--fontx2", half);
                      o.fontx2_full = file_name("--fontx2", full);
                    }},
                   {"bdf", 0, [&](const char *font) { o.bdf = file_name("--bdf", font); }},
                   {"base", 0, [&](const char *image) { o.base = file_name("--base", image); }},
                   {"8x8", 0, [&] { o.ank8 = true; }},
                   {"wide-ambiguous", 0, [&] { o.wide_ambiguous = true; }},
                   {"name", 0, [&](const char *name) { o.name = name; }},
                   {"half", 0, [&](const char *file) { o.half = file_name("--half", file); }}});
  if (images.size() + (o.fontx2_half != nullptr) + (o.bdf != nullptr) > 1)
    usage_error("convert takes one image: a file, --fontx2 HALF FULL or --bdf FONT");
  if (o.base && !o.bdf)
    usage_error("--base: only with --bdf");
  if (!o.output || !formatted)
    usage_error("convert needs -o FILE and --to FORMAT");
  const bool font =
      o.to == target_format::bdf || o.to == target_format::ttf || o.to == target_format::woff2;
  if ((o.ank8 && o.to != target_format::bdf) || (o.wide_ambiguous && !font))
    usage_error(std::string(o.ank8 ? "--8x8: only with --to bdf"
                                   : "--wide-ambiguous: only with --to bdf, ttf or woff2"));
  if (o.name && (o.to == target_format::rom || o.to == target_format::bmp))
    usage_error("--name: only with --to bdf, ttf, woff2 or fontx2: a dump or a BMP holds no name");
  if (o.name && !*o.name)
    usage_error("--name: a font's family needs a name");
  if (o.name && o.to == target_format::bdf && !is_xlfd_family(o.name))
    usage_error(std::string("--name ") + o.name +
                ": a BDF font's family is printable ASCII without - * ? , or \"");
  if (o.name && o.to == target_format::fontx2 && !is_fontx2_name(o.name))
    usage_error(std::string("--name ") + o.name +
                ": a FONTX2 file's name is at most 8 characters of printable ASCII");
  if (o.half && o.to != target_format::fontx2)
    usage_error("--half: only with --to fontx2");
  if (o.ank8 && o.wide_ambiguous)
    usage_error("--wide-ambiguous: not with --8x8, whose characters have one form each");
  o.image = images.empty() ? nullptr : images[0];
  check_target("-o", o.output, o.to != target_format::bdf,
               {o.image, o.fontx2_half, o.fontx2_full, o.bdf, o.base}, "font");
  if (o.half) {
    check_target("--half", o.half, true, {o.image, o.fontx2_half, o.fontx2_full, o.bdf, o.base},
                 "font");
    if (std::strcmp(o.half, o.output) == 0 || target_is_an_input(o.half, {o.output}))
      usage_error(std::string("--half ") + o.half + ": the same file as -o");
  }
  return run_convert(o);
}

} // namespace

int main(int argc, char **argv) {
  end_when_memory_runs_out(program_name, status_trouble);
  if (argc < 2)
    usage_error("a command is needed: chart, diff or convert");
  const char *command = argv[1];
  // The command's own name stands where getopt looks for the program's.
  if (std::strcmp(command, "chart") == 0)
    return chart(argc - 1, argv + 1);
  if (std::strcmp(command, "diff") == 0)
    return diff(argc - 1, argv + 1);
  if (std::strcmp(command, "convert") == 0)
    return convert(argc - 1, argv + 1);
  if (command[0] == '-') {
    operands_of(argc, argv, nullptr, {});
    usage_error("a command is needed first: chart, diff or convert");
  }
  usage_error(std::string(command) + ": not a command (chart, diff or convert)");
}
