// What the viewer's tests share: running it, or a shell command, in a folder.
#ifndef CGDOTS_TESTS_CGVIEW_SUPPORT_H
#define CGDOTS_TESTS_CGVIEW_SUPPORT_H

#include <iostream>
#include <string>

#include "glyph_text.h"
#include "png_pixels.h"
#include "run_program.h"
#include "test_folder.h"

class cgview_folder : public test_folder {
protected:
  // Runs a shell command in the folder; returns its exit status. What it
  // writes and does not redirect is passed on, for a failing test to show.
  int shell(const std::string &command) {
    const program_result r = run_program({"/bin/sh", "-c", command}, {.dir = dir.string()});
    std::cout << r.out;
    std::cerr << r.err;
    return r.status;
  }
  static std::string cgview_command(const std::string &arguments) {
    return "'" CGVIEW_BINARY "' " + arguments;
  }
};

#endif
