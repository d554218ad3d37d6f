// What the viewer's tests share: running it in a folder, reading its images.
#ifndef CGDOTS_TESTS_CGVIEW_SUPPORT_H
#define CGDOTS_TESTS_CGVIEW_SUPPORT_H

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "png_pixels.h"
#include "test_folder.h"

struct image {
  png_uint_32 width = 0, height = 0;
  std::vector<unsigned char> gray;
  bool dot(std::size_t x, std::size_t y) const { return gray[y * width + x] != 0; }
};

inline image read_png(const std::filesystem::path &path) {
  png_pixels pixels = read_png_pixels(path, PNG_FORMAT_GRAY);
  return {pixels.width, pixels.height, std::move(pixels.bytes)};
}

// A glyph of `rows` rows of `width` digits, all `digit`, and its empty line.
inline std::string glyph(std::size_t width, std::size_t rows, char digit = '3') {
  std::string text;
  for (std::size_t row = 0; row < rows; ++row)
    text += std::string(width, digit) + "\n";
  return text + "\n";
}

class cgview_folder : public test_folder {
protected:
  // Runs a shell command in the folder; returns its exit status.
  int shell(const std::string &command) {
    const int status = std::system(("cd '" + dir.string() + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string cgview_command(const std::string &arguments) {
    return "'" CGVIEW_BINARY "' " + arguments;
  }
};

#endif
