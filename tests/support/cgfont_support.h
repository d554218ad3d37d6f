// What cgfont's tests share: a folder with a crafted image in it, and cgfont
// run there.
#ifndef CGDOTS_TESTS_CGFONT_SUPPORT_H
#define CGDOTS_TESTS_CGFONT_SUPPORT_H

#include <array>
#include <string>
#include <vector>

#include "cgfont/cgfont.h"
#include "crafted_font.h"
#include "png_pixels.h"
#include "run_program.h"
#include "test_folder.h"

// A pattern as text: its size, then one line for each dot row ('#' for a
// dot, '.' for none), so that a failing comparison shows both patterns.
inline std::string shown(const cell_dots &p) {
  std::string text = std::to_string(p.width) + "x" + std::to_string(p.height) + "\n";
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x)
      text += has_dot(p, x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

inline font_image image_of(const std::vector<unsigned char> &bytes, bool has_ank8 = true) {
  return {"test image", bytes, has_ank8};
}

class cgfont_folder : public test_folder {
protected:
  const std::vector<unsigned char> crafted = crafted_font_image();

  void SetUp() override {
    test_folder::SetUp();
    file("crafted.rom", std::string(crafted.begin(), crafted.end()));
  }
  program_result cgfont(const std::vector<std::string> &args) {
    std::vector<std::string> argv{CGFONT_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, {.dir = dir.string()});
  }
  // Converts the crafted image to a font in the format `to`, with the
  // ambiguous-width characters wide where wide is set.
  program_result convert_crafted(const std::string &output, const std::string &to, bool wide) {
    std::vector<std::string> args{"convert", "crafted.rom", "-o", output, "--to", to};
    if (wide)
      args.push_back("--wide-ambiguous");
    return cgfont(args);
  }
  std::vector<unsigned char> bytes_of(const std::string &name) {
    const std::string text = read_all(dir / name);
    return {text.begin(), text.end()};
  }
};

#endif
