// cgfont: looks at a PC-98 character generator's font, compares two, and
// converts one for other tools. This file reads the command line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cgfont/cgfont.h"
#include "font/font_rom.h"

namespace {

const char usage[] = "usage: cgfont chart [IMAGE] --png FILE [--rows LIST] [--scale N]\n"
                     "       cgfont diff IMAGE_A IMAGE_B [--png FILE] [--scale N]\n"
                     "       cgfont convert [IMAGE | --fontx2 HALF FULL] -o FILE\n"
                     "                      --to rom|bmp|bdf|ttf|woff2 [--8x8] [--wide-ambiguous]\n"
                     "                      [--name NAME]\n";

[[noreturn]] void usage_error(const std::string &why) {
  std::fprintf(stderr, "%s: %s\n%s", program_name, why.c_str(), usage);
  std::exit(status_trouble);
}

// The arguments after the command, taken one by one.
struct arguments {
  std::vector<const char *> rest;
  std::size_t next = 0;
  bool options_ended = false;
  bool done() const { return next == rest.size(); }
  const char *take() { return rest[next++]; }
  const char *value_of(const char *option) {
    if (done())
      usage_error(std::string(option) + " needs a value");
    return take();
  }
  // The next argument is an option (and not "-", standard output's name).
  bool at_option() {
    if (options_ended || done() || rest[next][0] != '-' || rest[next][1] == '\0')
      return false;
    if (std::strcmp(rest[next], "--") == 0) {
      options_ended = true;
      ++next;
      return false;
    }
    return true;
  }
};

// The images named, in order; each option goes to take_option, which returns
// false for one it does not know.
template <typename Options>
std::vector<const char *> images_and_options(arguments &args, const char *command,
                                             Options take_option) {
  std::vector<const char *> images;
  while (!args.done()) {
    if (!args.at_option()) {
      if (!args.done())
        images.push_back(args.take());
      continue;
    }
    const std::string option = args.take();
    if (!take_option(option))
      usage_error(option + ": not an option of " + command);
  }
  return images;
}

std::size_t scale_of(const char *text) {
  char *end = nullptr;
  errno = 0;
  const unsigned long scale = std::strtoul(text, &end, 10);
  if (*text < '1' || *text > '9' || *end || errno || scale > 64)
    usage_error(std::string("--scale ") + text + ": a whole number from 1 to 64");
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
  std::vector<bool> wanted(0x100);
  std::size_t at = 0;
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string item = list.substr(at, comma - at);
    at = comma + 1;
    if (item == "ank8") {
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

int chart(arguments &args) {
  chart_options o;
  o.sets = all_sets();
  const auto images = images_and_options(args, "chart", [&](const std::string &option) {
    if (option == "--png")
      o.png = args.value_of("--png");
    else if (option == "--rows")
      o.sets = sets_of(args.value_of("--rows"));
    else if (option == "--scale")
      o.scale = scale_of(args.value_of("--scale"));
    else
      return false;
    return true;
  });
  if (images.size() > 1)
    usage_error("chart takes one image");
  if (!o.png)
    usage_error("chart needs --png FILE");
  o.image = images.empty() ? nullptr : images[0];
  return run_chart(o);
}

int diff(arguments &args) {
  diff_options o;
  const auto images = images_and_options(args, "diff", [&](const std::string &option) {
    if (option == "--png")
      o.png = args.value_of("--png");
    else if (option == "--scale")
      o.scale = scale_of(args.value_of("--scale"));
    else
      return false;
    return true;
  });
  if (images.size() != 2)
    usage_error("diff takes two images");
  o.image_a = images[0];
  o.image_b = images[1];
  return run_diff(o);
}

target_format format_of(const std::string &name) {
  if (name == "rom")
    return target_format::rom;
  if (name == "bmp")
    return target_format::bmp;
  if (name == "bdf")
    return target_format::bdf;
  if (name == "ttf")
    return target_format::ttf;
  if (name == "woff2")
    return target_format::woff2;
  usage_error("--to " + name + ": the formats are rom, bmp, bdf, ttf and woff2");
}

int convert(arguments &args) {
  convert_options o;
  const char *to = nullptr;
  const auto images = images_and_options(args, "convert", [&](const std::string &option) {
    if (option == "-o") {
      o.output = args.value_of("-o");
    } else if (option == "--to") {
      to = args.value_of("--to");
      o.to = format_of(to);
    } else if (option == "--fontx2") {
      o.fontx2_half = args.value_of("--fontx2");
      o.fontx2_full = args.value_of("--fontx2");
    } else if (option == "--8x8") {
      o.ank8 = true;
    } else if (option == "--wide-ambiguous") {
      o.wide_ambiguous = true;
    } else if (option == "--name") {
      o.name = args.value_of("--name");
    } else {
      return false;
    }
    return true;
  });
  if (images.size() > 1 || (o.fontx2_half && !images.empty()))
    usage_error("convert takes one image: a file, or --fontx2 HALF FULL");
  if (!o.output || !to)
    usage_error("convert needs -o FILE and --to FORMAT");
  const bool font =
      o.to == target_format::bdf || o.to == target_format::ttf || o.to == target_format::woff2;
  if ((o.ank8 && o.to != target_format::bdf) || (o.wide_ambiguous && !font))
    usage_error(std::string(o.ank8 ? "--8x8: only with --to bdf"
                                   : "--wide-ambiguous: only with --to bdf, ttf or woff2"));
  if (o.name && (o.to != target_format::ttf && o.to != target_format::woff2))
    usage_error("--name: only with --to ttf or woff2");
  if (o.ank8 && o.wide_ambiguous)
    usage_error("--wide-ambiguous: not with --8x8, whose characters have one form each");
  o.image = images.empty() ? nullptr : images[0];
  return run_convert(o);
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2)
    usage_error("a command is needed: chart, diff or convert");
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    std::fputs(usage, stdout);
    return std::fflush(stdout) == 0 ? status_same : status_trouble;
  }
  arguments args{{argv + 2, argv + argc}};
  if (command == "chart")
    return chart(args);
  if (command == "diff")
    return diff(args);
  if (command == "convert")
    return convert(args);
  usage_error(command + ": not a command (chart, diff or convert)");
}
