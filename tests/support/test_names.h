// Readable names for parameterised tests.
#ifndef CGDOTS_TESTS_TEST_NAMES_H
#define CGDOTS_TESTS_TEST_NAMES_H

#include <cctype>
#include <cstdio>
#include <string>

// A description as a test name: letters and digits, words joined by '_'.
inline std::string test_name(const std::string &what) {
  std::string name;
  for (const char c : what)
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  while (!name.empty() && name.back() == '_')
    name.pop_back();
  return name;
}

inline std::string hex_name(const char *prefix, unsigned value) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%04X", prefix, value);
  return text;
}

#endif
