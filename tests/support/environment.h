// The environment of a program a test starts.
#ifndef CGDOTS_TESTS_SUPPORT_ENVIRONMENT_H
#define CGDOTS_TESTS_SUPPORT_ENVIRONMENT_H

#include <string>
#include <string_view>
#include <vector>

extern char **environ;

// This process's environment, with the settings (NAME=VALUE) in place of any
// of the same names; a setting that is a NAME alone takes that name out.
inline std::vector<std::string> environment_with(const std::vector<std::string> &settings) {
  const auto name = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> env;
  for (char **entry = environ; *entry; ++entry) {
    bool replaced = false;
    for (const std::string &setting : settings)
      replaced = replaced || name(setting) == name(*entry);
    if (!replaced)
      env.emplace_back(*entry);
  }
  for (const std::string &setting : settings)
    if (setting.find('=') != std::string::npos)
      env.push_back(setting);
  return env;
}

#endif
