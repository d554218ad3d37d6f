// cgfont: looks at a PC-98 character generator's font, compares two, and
// converts one for other tools. This file reads the command line.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cgfont/cgfont.h"
#include "cgfont/output.h"
#include "command_line/command_line.h"
#include "files/output_target.h"
#include "font/font_rom.h"
#include "font/utf8.h"
#include "memory/out_of_memory.h"

namespace {

// Nothing ties this text to the option rules of chart(), diff() and convert() or to the formats
// table: an option or format added there has to be written in here by hand as well.
const char usage[] =
    "usage: cgfont chart [FONT | --fontx2 HALF FULL] --png FILE [--rows LIST] [--scale N]\n"
    "       cgfont diff FONT_A FONT_B|--fontx2 HALF FULL [--rows LIST] [--png FILE [--scale N]]\n"
    "       cgfont convert [IMAGE | --fontx2 HALF FULL | --bdf FONT [--base IMAGE]]\n"
    "                      -o FILE --to rom|bmp|bdf|ttf|woff2|fontx2 [--8x8] [--wide-ambiguous]\n"
    "                      [--name NAME] [--text FILE] [--half HALF]\n"
    "       cgfont --help | --version\n";

// Handed to every usage_error() and parsing call below, so that all the commands share one name,
// usage text and exit status.
const program_usage cgfont{program_name, usage, status_trouble};

// The operands of a command (or of cgfont itself, where command is nullptr).
// Each option is handed to its rule as it comes; every command takes --help
// and --version.
std::vector<const char *> command_operands(int argc, char **argv, const char *command,
                                           std::vector<option_rule> rules) {
  // rules is taken by value, so these two go onto this call's own copy, after the command's
  // options.
  rules.push_back({"help", 'h', [] { show(cgfont, usage); }});
  rules.push_back({"version", 0, [] { show(cgfont, version_text(program_name)); }});
  return operands_of(cgfont, argc, argv, rules, command);
}

// XLFD's fields are parted by '-', and '*', '?' stand for any field in a
// pattern; ',' and '"' break the property's string.
bool is_xlfd_family(const std::string &name) {
  // The range test has to come before strchr, which would also find a NUL, at the end of its list.
  // Bytes above 7Eh fail the range whether char is signed or not. An empty name passes all_of;
  // convert() refuses it before it calls this.
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return c >= 0x20 && c <= 0x7E && !std::strchr("-*?,\"", c); });
}

bool is_fontx2_name(const std::string &name) {
  // size() counts bytes, which are characters here because the second test lets nothing but ASCII
  // through.
  return name.size() <= 8 &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::size_t scale_of(const char *text) {
  return number_in_range(cgfont, "--scale", text, most_scale);
}

unsigned row_of(const std::string &text, const std::string &item) {
  char *end = nullptr;
  // strtoul alone is too lenient: it takes a sign, leading spaces and 0x. The length test, the end
  // test and the range together close that: "+5" and " 5" give 5, below row 21h, and "0x" stops at
  // its x. An empty text, as from the range "21-", fails on its length.
  const unsigned long row = std::strtoul(text.c_str(), &end, 16);
  if (text.size() != 2 || *end || row < font_rom_first_row || row > font_rom_last_row)
    usage_error(cgfont,
                "--rows: " + item + ": rows are two hex digits, 21 to 7C, or ank8 or ank16");
  return static_cast<unsigned>(row);
}

// A list such as 21-2F,79-7C,ank8,ank16; the sets in the chart's order.
std::vector<cell_set> sets_of(const std::string &list) {
  if (list.empty())
    usage_error(cgfont, "--rows: the list is empty");
  // Indexed by a set's high byte: 0 for ank8, 80h for ank16, 21h to 7Ch for the rows. Marking sets
  // here rather than collecting them lets repeated items and overlapping ranges such as 21-2F,25
  // yield each set once.
  std::vector<bool> wanted(0x100);
  std::size_t at = 0;
  // The bound is <= so that a trailing comma is caught: for "21," the second pass starts at 3, the
  // list's size, and finds an empty item. For "21" the first pass leaves at as 3, past the size of
  // 2, and the loop ends.
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string item = list.substr(at, comma - at);
    at = comma + 1;
    if (item.empty()) {
      usage_error(cgfont, "--rows: " + list + ": an item of the list is empty");
    } else if (item == "ank8") {
      wanted[0] = true;
    } else if (item == "ank16") {
      wanted[0x80] = true;
    } else {
      const std::size_t dash = item.find('-');
      // With no dash, find() gives npos and substr takes the whole item, so a single row becomes a
      // range of one. 21-2F marks 15 rows. A second dash, as in 21-2F-30, leaves "2F-30" for the
      // upper row, which row_of() refuses by its length.
      const unsigned first = row_of(item.substr(0, dash), item);
      const unsigned last = dash == std::string::npos ? first : row_of(item.substr(dash + 1), item);
      if (last < first)
        usage_error(cgfont, "--rows: " + item + ": a range goes from low to high");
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
  // The rule writes through the reference into the caller's options, which must therefore outlive
  // the parsing.
  return {"fontx2", 0, [&](const char *half, const char *full) {
            font.fontx2_half = file_name(cgfont, "--fontx2", half);
            font.fontx2_full = file_name(cgfont, "--fontx2", full);
          }};
}

int chart(int argc, char **argv) {
  chart_options o;
  // Set before the parsing, so that --rows replaces the default.
  o.sets = all_sets();
  const auto fonts = command_operands(
      argc, argv, "chart",
      {{"png", 0, [&](const char *file) { o.png = file_name(cgfont, "--png", file); }},
       {"rows", 0, [&](const char *list) { o.sets = sets_of(list); }},
       {"scale", 0, [&](const char *n) { o.scale = scale_of(n); }},
       fontx2_rule(o.font)});
  // The two FONTX2 files count as one font. A count of 0 is allowed, and leaves every name in
  // o.font null, which load_font() takes as the built-in image.
  if (fonts.size() + (o.font.fontx2_half != nullptr) > 1)
    usage_error(cgfont, "chart takes one font: a file or --fontx2 HALF FULL");
  if (!o.png)
    usage_error(cgfont, "chart needs --png FILE");
  o.font.file = fonts.empty() ? nullptr : fonts[0];
  // Done once the operands are known, since the fonts to be read are part of the check; a null
  // stands for one not given.
  check_target("--png", o.png, true, {o.font.file, o.font.fontx2_half, o.font.fontx2_full},
               "picture");
  return run_chart(o);
}

int diff(int argc, char **argv) {
  diff_options o;
  o.sets = all_sets();
  // Kept apart from o.scale, whose value does not tell whether --scale was given.
  bool scaled = false;
  const auto fonts = command_operands(
      argc, argv, "diff",
      {{"png", 0, [&](const char *file) { o.png = file_name(cgfont, "--png", file); }},
       {"rows", 0, [&](const char *list) { o.sets = sets_of(list); }},
       {"scale", 0,
        [&](const char *n) {
          o.scale = scale_of(n);
          scaled = true;
        }},
       fontx2_rule(o.b)});
  // FONTX2 files stand for the second font, to be checked against the first.
  if (fonts.size() + (o.b.fontx2_half != nullptr) != 2)
    usage_error(cgfont, "diff takes two fonts: two files, or a file and --fontx2 HALF FULL");
  if (scaled && !o.png)
    usage_error(cgfont, "--scale: only with --png");
  // The listing goes to standard output: the picture cannot go there too.
  if (o.png && target_is_standard_output(o.png))
    usage_error(cgfont, std::string("--png ") + o.png +
                            ": standard output carries the listing; name a file for the picture");
  // The count checked above leaves one or two operands, so fonts[0] exists. With just one, b.file
  // stays null and the second font is the FONTX2 pair already in o.b.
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
// Both the lookup in format_of() and the list in its error message come from this table.
constexpr format_name formats[] = {
    {"rom", target_format::rom}, {"bmp", target_format::bmp},     {"bdf", target_format::bdf},
    {"ttf", target_format::ttf}, {"woff2", target_format::woff2}, {"fontx2", target_format::fontx2},
};

target_format format_of(const char *name) {
  std::string names;
  // The names are gathered while searching, so the list is complete just when nothing matched:
  // "rom, bmp, bdf, ttf, woff2 and fontx2". f must stay a reference, because the last entry is
  // told by its address.
  for (const format_name &f : formats) {
    if (std::strcmp(name, f.name) == 0)
      return f.format;
    names += std::string(names.empty()                 ? ""
                         : &f == std::end(formats) - 1 ? " and "
                                                       : ", ") +
             f.name;
  }
  // No return follows: this function relies on usage_error() not coming back, as the checks in the
  // commands do.
  usage_error(cgfont, std::string("--to ") + name + ": the formats are " + names);
}

int convert(int argc, char **argv) {
  convert_options o;
  // Tells a missing --to from a given one, which o.to, holding some format either way, cannot.
  bool formatted = false;
  const auto images = command_operands(
      argc, argv, "convert",
      {{nullptr, 'o', [&](const char *file) { o.output = file_name(cgfont, "-o", file); }},
       {"to", 0,
        [&](const char *name) {
          o.to = format_of(name);
          formatted = true;
        }},
       fontx2_rule(o.image),
       {"bdf", 0, [&](const char *font) { o.bdf = file_name(cgfont, "--bdf", font); }},
       {"base", 0, [&](const char *image) { o.base = file_name(cgfont, "--base", image); }},
       {"8x8", 0, [&] { o.ank8 = true; }},
       {"wide-ambiguous", 0, [&] { o.wide_ambiguous = true; }},
       {"name", 0, [&](const char *name) { o.name = name; }},
       {"text", 0, [&](const char *text) { o.text = file_name(cgfont, "--text", text); }},
       {"half", 0, [&](const char *file) { o.half = file_name(cgfont, "--half", file); }}});
  // Each of the three sources counts as one, so any two together are refused; none at all is
  // allowed.
  if (images.size() + (o.image.fontx2_half != nullptr) + (o.bdf != nullptr) > 1)
    usage_error(cgfont, "convert takes one image: a file, --fontx2 HALF FULL or --bdf FONT");
  if (o.base && !o.bdf)
    usage_error(cgfont, "--base: only with --bdf");
  if (!o.output || !formatted)
    usage_error(cgfont, "convert needs -o FILE and --to FORMAT");
  const bool font =
      o.to == target_format::bdf || o.to == target_format::ttf || o.to == target_format::woff2;
  // Where --8x8 is given, the message is rightly about it: if the format were bdf, font would be
  // true and neither half of the test could hold.
  if ((o.ank8 && o.to != target_format::bdf) || (o.wide_ambiguous && !font))
    usage_error(cgfont, std::string(o.ank8 ? "--8x8: only with --to bdf"
                                           : "--wide-ambiguous: only with --to bdf, ttf or woff2"));
  if (o.name && (o.to == target_format::rom || o.to == target_format::bmp))
    usage_error(cgfont,
                "--name: only with --to bdf, ttf, woff2 or fontx2: a dump or a BMP holds no name");
  if (o.text && (o.to != target_format::ttf && o.to != target_format::woff2))
    usage_error(cgfont, "--text: only with --to ttf or woff2");
  // Has to precede the family checks below, which an empty name would pass.
  if (o.name && !*o.name)
    usage_error(cgfont, "--name: the family name is empty");
  std::u32string name_characters;
  // decode_utf8() gives 0 for a good name, else the position of the bad byte. This holds for every
  // format that takes a name; BDF and FONTX2 narrow it further below, while ttf and woff2 have no
  // further rule here.
  if (const std::size_t bad = o.name ? decode_utf8(o.name, name_characters) : 0)
    usage_error(cgfont, "--name: not UTF-8 at byte " + std::to_string(bad));
  if (o.name && o.to == target_format::bdf && !is_xlfd_family(o.name))
    usage_error(cgfont, std::string("--name ") + o.name +
                            ": a BDF font's family is printable ASCII without - * ? , or \"");
  if (o.name && o.to == target_format::fontx2 && !is_fontx2_name(o.name))
    usage_error(cgfont, std::string("--name ") + o.name +
                            ": a FONTX2 file's name is at most 8 characters of printable ASCII");
  if (o.half && o.to != target_format::fontx2)
    usage_error(cgfont, "--half: only with --to fontx2");
  // Needs its own test: --8x8 has been held to bdf by now, and bdf is a format that
  // --wide-ambiguous passes with.
  if (o.ank8 && o.wide_ambiguous)
    usage_error(cgfont, "--wide-ambiguous: not with --8x8, whose characters have one form each");
  o.image.file = images.empty() ? nullptr : images[0];
  // Everything the command may read, with nulls for what was not given; both outputs are checked
  // against this one list.
  const std::vector<const char *> inputs = {
      o.image.file, o.image.fontx2_half, o.image.fontx2_full, o.bdf, o.base, o.text};
  check_target("-o", o.output, o.to != target_format::bdf, inputs, "font");
  if (o.half) {
    check_target("--half", o.half, true, inputs, "font");
    // The comparison of names needs no file on disk, so it catches one name given twice even
    // before either output exists.
    if (std::strcmp(o.half, o.output) == 0 || target_is_an_input(o.half, {o.output}))
      usage_error(cgfont, std::string("--half ") + o.half + ": the same file as -o");
  }
  return run_convert(o);
}

} // namespace

// The first argument picks a command, which parses the rest into its options, refuses combinations
// that do not fit, and hands them to its run function, whose result is the exit status.
int main(int argc, char **argv) {
  // Comes first, ahead of the strings and vectors that the parsing allocates.
  end_when_memory_runs_out(program_name, status_trouble);
  if (argc < 2)
    usage_error(cgfont, "a command is needed: chart, diff or convert");
  const char *command = argv[1];
  // The command's own name stands where getopt looks for the program's.
  if (std::strcmp(command, "chart") == 0)
    return chart(argc - 1, argv + 1);
  if (std::strcmp(command, "diff") == 0)
    return diff(argc - 1, argv + 1);
  if (std::strcmp(command, "convert") == 0)
    return convert(argc - 1, argv + 1);
  if (command[0] == '-') {
    // An option stands where the command should. With no rules passed in, --help and --version are
    // the only ones known, and argv goes in whole because no command word has to be skipped. If
    // the call returns, there is still no command to run.
    command_operands(argc, argv, nullptr, {});
    usage_error(cgfont, "a command is needed first: chart, diff or convert");
  }
  usage_error(cgfont, std::string(command) + ": not a command (chart, diff or convert)");
}
