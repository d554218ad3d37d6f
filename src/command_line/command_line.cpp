#include "command_line/command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command_line/exit_status.h"
#include "files/write_all.h"
#include "names/printable.h"

namespace {

// getopt_long returns first_rule_id + i for the long name of rule i, a value
// no letter has.
constexpr int first_rule_id = 0x100;

std::string shown(const option_rule &rule) {
  return rule.name ? std::string("--") + rule.name : std::string("-") + rule.letter;
}

// Whether getopt would read the argument as an option: a second value must
// not look like one ("-" alone is an operand).
bool looks_like_option(const char *argument) { return argument[0] == '-' && argument[1] != '\0'; }

// The rule whose option getopt_long returned as c, or nullptr.
const option_rule *rule_of(int c, const std::vector<option_rule> &rules) {
  if (c >= first_rule_id && static_cast<std::size_t>(c - first_rule_id) < rules.size())
    return &rules[static_cast<std::size_t>(c - first_rule_id)];
  for (const option_rule &rule : rules)
    if (c != 0 && rule.letter == c)
      return &rule;
  return nullptr;
}

// The reason for an option that getopt_long took for none of the rules: a
// long name of none, or the start of more than one.
std::string not_an_option(const char *argument, const std::vector<option_rule> &rules,
                          const char *command) {
  const std::string given(argument, std::strcspn(argument, "="));
  std::string could_be;
  int matches = 0;
  if (given.rfind("--", 0) == 0)
    for (const option_rule &rule : rules)
      if (rule.name && std::strncmp(rule.name, given.c_str() + 2, given.size() - 2) == 0) {
        could_be += (matches++ ? " or " : "") + shown(rule);
      }
  if (matches > 1)
    return given + ": could be " + could_be;
  return given + (command ? std::string(": not an option of ") + command : ": unknown option");
}

// text as a whole number from 1 to most, written in decimal digits alone;
// 0 where it is not one.
std::size_t whole_number(const char *text, std::size_t most) {
  std::size_t value = 0;
  for (const char *digit = text; *digit; ++digit) {
    if (*digit < '0' || *digit > '9')
      return 0;
    value = value * 10 + static_cast<std::size_t>(*digit - '0');
    if (value > most)
      return 0;
  }
  return value;
}

} // namespace

command_line read_command_line(int argc, char **argv, const std::vector<option_rule> &rules,
                               const char *command) {
  std::vector<option> long_options;
  std::string letters = ":"; // a missing value is ':', told apart from '?'
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const int has_arg = rules[i].values ? required_argument : no_argument;
    if (rules[i].name)
      long_options.push_back(
          {rules[i].name, has_arg, nullptr, first_rule_id + static_cast<int>(i)});
    if (rules[i].letter)
      letters += std::string(1, rules[i].letter) + (rules[i].values ? ":" : "");
  }
  long_options.push_back({});
  opterr = 0;
  optind = 0; // makes glibc's getopt start again, as for a new command line
  std::vector<bool> given(rules.size());
  for (int c; (c = getopt_long(argc, argv, letters.c_str(), long_options.data(), nullptr)) != -1;) {
    if (c == '?' && optopt >= first_rule_id)
      return {{}, shown(*rule_of(optopt, rules)) + ": takes no value"};
    if (c == '?' && optopt != 0)
      return {
          {},
          not_an_option((std::string("-") + static_cast<char>(optopt)).c_str(), rules, command)};
    if (c == '?')
      return {{}, not_an_option(argv[optind - 1], rules, command)};
    const option_rule *rule = rule_of(c == ':' ? optopt : c, rules);
    if (c == ':')
      return {{}, shown(*rule) + ": the value is missing"};
    const std::size_t i = static_cast<std::size_t>(rule - rules.data());
    if (given[i])
      return {{}, shown(*rule) + ": given twice"};
    given[i] = true;
    const char *second = nullptr;
    if (rule->values == 2) {
      if (looks_like_option(optarg))
        return {{}, shown(*rule) + ": " + optarg + ": an option, not a value"};
      if (optind == argc)
        return {{}, shown(*rule) + ": the second value is missing"};
      if (looks_like_option(argv[optind]))
        return {{}, shown(*rule) + ": " + argv[optind] + ": an option, not a value"};
      second = argv[optind++];
    }
    rule->take(optarg, second);
  }
  return {{argv + optind, argv + argc}, {}};
}

std::vector<const char *> operands_of(const program_usage &program, int argc, char **argv,
                                      const std::vector<option_rule> &rules, const char *command) {
  const command_line line = read_command_line(argc, argv, rules, command);
  if (!line.error.empty())
    usage_error(program, line.error);
  return line.operands;
}

void usage_error(const program_usage &program, const std::string &why) {
  std::fprintf(stderr, "%s: %s\n%s", program.name, printable(why).c_str(), program.usage);
  std::exit(status_usage);
}

void show(const program_usage &program, const std::string &text) {
  if (const failure failed = write_all(STDOUT_FILENO, text.data(), text.size())) {
    report_failure(program.name, "standard output", failed);
    std::exit(program.failure_status);
  }
  std::exit(status_success);
}

std::string version_text(const char *program) {
  return std::string(program) + " (cgdots) " CGDOTS_VERSION "\n";
}

const char *file_name(const program_usage &program, const char *option, const char *name) {
  if (!*name)
    usage_error(program, std::string(option) + ": the file name is empty");
  return name;
}

std::size_t number_in_range(const program_usage &program, const char *option, const char *text,
                            std::size_t most) {
  const std::size_t value = whole_number(text, most);
  if (value == 0)
    usage_error(program, std::string(option) + ": " + text + ": not a whole number from 1 to " +
                             std::to_string(most));
  return value;
}
