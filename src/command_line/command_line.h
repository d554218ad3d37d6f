// The command-line rules that cgview and cgfont share. A command line is
// read as GNU tools read it, through getopt_long: `--name=value` and
// `--name value` alike, a long name cut short where no other option begins
// so, options and operands in any order, and `--` ending the options. Usage
// errors, --help and --version end either program the same way, and both
// check file names and numbers with the same words.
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

// What a program's usage errors and its --help and --version need.
struct program_usage {
  const char *name;   // the program's, which begins each message
  const char *usage;  // its usage lines, each ending in a newline
  int failure_status; // its status when standard output cannot be written
};

// Reads the command line as read_command_line() does and returns its
// operands; a usage error ends the program.
std::vector<const char *> operands_of(const program_usage &program, int argc, char **argv,
                                      const std::vector<option_rule> &rules, const char *command);

// Writes "PROGRAM: why" and the usage lines on standard error and ends the
// program with status_usage.
[[noreturn]] void usage_error(const program_usage &program, const std::string &why);

// Writes text to standard output, as --help and --version do, and ends the
// program with status 0, or with a message and program.failure_status where
// it cannot.
[[noreturn]] void show(const program_usage &program, const std::string &text);

// What --version prints: "PROGRAM (cgdots) VERSION".
std::string version_text(const char *program);

// The value of a file-name option; an empty one is a usage error.
const char *file_name(const program_usage &program, const char *option, const char *name);

// The value of a numeric option, a whole number from 1 to most written in
// decimal digits alone; anything else is a usage error.
std::size_t number_in_range(const program_usage &program, const char *option, const char *text,
                            std::size_t most);

// --scale N, N x N pixels per dot, in cgview and cgfont alike.
inline constexpr std::size_t most_scale = 64;

#endif
