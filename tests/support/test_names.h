// Readable names for parameterised tests.
#ifndef CGDOTS_TESTS_TEST_NAMES_H
#define CGDOTS_TESTS_TEST_NAMES_H

#include <cctype>
#include <string>

#include "font/hex.h"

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

// A code as part of a test name: the prefix, then four hex digits at least.
inline std::string hex_name(const char *prefix, unsigned value) { return prefix + hex(value, 4); }

#endif
