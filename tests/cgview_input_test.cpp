// What cgview takes as cgdots's output: every glyph height, and every row
// however the reads cut it.
#include <gtest/gtest.h>

#include <string>

#include "support/cgview_support.h"
#include "support/run_program.h"

namespace {

class cgview_reading : public cgview_folder {
protected:
  program_result view(const std::vector<std::string> &env = {}) {
    return run_program({CGVIEW_BINARY, "--png", "out.png", "glyphs"},
                       {.env = env, .dir = dir.string()});
  }
};

// cgdots prints 4, 8, 12 or 16 rows of 8 digits, and 4 or 8 of 16.
TEST_F(cgview_reading, takes_exactly_the_glyph_heights_cgdots_prints) {
  for (const std::size_t width : {8u, 16u})
    for (std::size_t rows = 1; rows <= 20; ++rows) {
      const bool printed = rows % 4 == 0 && rows <= (width == 8 ? 16u : 8u);
      file("glyphs", glyph(8, 4) + glyph(width, rows) + glyph(16, 8));
      const program_result r = view();
      EXPECT_EQ(r.status, printed ? 0 : 1) << rows << " rows of " << width << ": " << r.err;
      if (printed) {
        const png_pixels png = read_png_pixels(dir / "out.png", PNG_FORMAT_GRAY);
        EXPECT_EQ(png.width, 8 + width + 16);
        EXPECT_EQ(png.height, std::max<std::size_t>(2 * rows, 16));
      }
    }
}

// Each kind of row, cut by reads of every size up to a row and its line
// end: the picture is the one the whole input makes.
TEST_F(cgview_reading, takes_a_row_that_a_read_cuts_at_any_point) {
  for (const std::size_t width : {8u, 16u})
    for (const char *end : {"\n", "\r\n"}) {
      std::string text;
      for (std::size_t glyph = 0; glyph < 3; ++glyph) {
        for (std::size_t row = 0; row < 8; ++row)
          text += std::string(width, "0123"[(glyph + row) % 4]) + end;
        text += end;
      }
      file("glyphs", text);
      ASSERT_EQ(view().status, 0);
      const std::string whole = read_all(dir / "out.png");
      for (std::size_t most = 1; most <= width + 2; ++most) {
        const program_result r =
            view({"LD_PRELOAD=" CGDOTS_FAULT_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0",
                  "CGDOTS_READ_AT_MOST=" + std::to_string(most)});
        EXPECT_EQ(r.status, 0) << width << " digits, reads of " << most << ": " << r.err;
        EXPECT_EQ(read_all(dir / "out.png"), whole) << width << " digits, reads of " << most;
      }
    }
}

} // namespace
