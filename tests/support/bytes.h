// Bytes as the tests hand them around.
#ifndef CGDOTS_TESTS_SUPPORT_BYTES_H
#define CGDOTS_TESTS_SUPPORT_BYTES_H

#include <string>
#include <vector>

// The bytes of an image as a string, for a file or a program's input.
inline std::string as_text(const std::vector<unsigned char> &bytes) {
  return std::string(bytes.begin(), bytes.end());
}

#endif
