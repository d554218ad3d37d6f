// Reading a program's command line as GNU tools read it, through
// getopt_long: `--name=value` and `--name value` alike, a long name cut
// short where no other option begins so, options and operands in any order,
// and `--` ending the options.
#ifndef CGDOTS_COMMAND_LINE_COMMAND_LINE_H
#define CGDOTS_COMMAND_LINE_COMMAND_LINE_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// One option: its long name (nullptr for a letter alone), its letter (0 for
// none), and what it does with its values, of which it takes none, one, or
// two. The second of two values is the argument that follows, and neither
// may look like an option.
struct option_rule {
  option_rule(const char *long_name, char short_name, std::function<void()> action)
      : name(long_name), letter(short_name), values(0),
        take([action](const char *, const char *) { action(); }) {}
  option_rule(const char *long_name, char short_name, std::function<void(const char *)> action)
      : name(long_name), letter(short_name), values(1),
        take([action](const char *value, const char *) { action(value); }) {}
  option_rule(const char *long_name, char short_name,
              std::function<void(const char *, const char *)> action)
      : name(long_name), letter(short_name), values(2), take(std::move(action)) {}

  const char *name;
  char letter;
  int values;
  std::function<void(const char *, const char *)> take;
};

// The operands of a command line in their order, or why it is a usage error.
struct command_line {
  std::vector<const char *> operands;
  std::string error; // empty where the options are all good
};

// Reads the options in argv[1] to argv[argc - 1] by the rules, each given at
// most once, calling each rule's take as its option comes. An option that no
// rule names is "not an option of `command`", or an "unknown option" where
// command is nullptr.
command_line read_command_line(int argc, char **argv, const std::vector<option_rule> &rules,
                               const char *command);

// text as a whole number from 1 to most, written in decimal digits alone;
// 0 where it is not one.
std::size_t whole_number(const char *text, std::size_t most);

// What --version prints: "PROGRAM (cgdots) VERSION".
std::string version_text(const char *program);

// Writes text to standard output, as --help and --version do; returns the
// reason it failed ("standard output: ..."), or an empty string.
std::string write_to_standard_output(const std::string &text);

#endif
