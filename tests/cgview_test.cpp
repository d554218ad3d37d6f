// The viewer, run on what cgdots prints.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "character_generator.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

struct image {
  png_uint_32 width = 0, height = 0;
  std::vector<unsigned char> gray;
  bool dot(std::size_t x, std::size_t y) const { return gray[y * width + x] != 0; }
};

image read_png(const fs::path &path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  image result;
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    return result;
  png.format = PNG_FORMAT_GRAY;
  result.gray.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, result.gray.data(), 0, nullptr)) {
    result.width = png.width;
    result.height = png.height;
  }
  return result;
}

class cgview : public test_folder {
protected:
  int shell(const std::string &command) {
    const int status = std::system(("cd '" + dir.string() + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// The dot (x, y) of a pattern as the font image holds it.
bool font_dot_8x8(unsigned code, int x, int y) {
  return cgdots_font_image[code * 8 + y] & (0x80 >> x);
}
bool font_dot_16x16(unsigned row, unsigned col, int x, int y) {
  const unsigned char *cell = cgdots_font_image + 0x1800 + (row - 0x21) * 0xC00 + (col - 0x20) * 32;
  return cell[(x < 8 ? 0 : 16) + y] & (0x80 >> (x % 8));
}

TEST_F(cgview, draws_the_font_images_dots_in_the_png) {
  // A, then あ (2422h), then 漢 (3441h), at scale 2.
  file("text", "A\x82\xA0\x8A\xBF");
  ASSERT_EQ(shell("'" CGDOTS_BINARY "' text | '" CGVIEW_BINARY "' --png out.png --scale 2"), 0);
  const image png = read_png(dir / "out.png");
  ASSERT_EQ(png.width, (8u + 16 + 16) * 2);
  ASSERT_EQ(png.height, 16u * 2);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const auto at = [&](int left) { return png.dot(2 * (left + x) + 1, 2 * y + 1); };
      if (x < 8) {
        const bool expected = y < 8 && font_dot_8x8('A', x, y); // nothing below the 8x8 glyph
        ASSERT_EQ(at(0), expected) << x << "," << y;
      }
      ASSERT_EQ(at(8), font_dot_16x16(0x24, 0x22, x, y)) << x << "," << y;
      ASSERT_EQ(at(24), font_dot_16x16(0x34, 0x41, x, y)) << x << "," << y;
    }
}

TEST_F(cgview, draws_half_blocks_in_the_terminal) {
  file("glyph", "01230000\n33000000\n\n");
  ASSERT_EQ(shell("'" CGVIEW_BINARY "' glyph > out"), 0);
  EXPECT_EQ(read_all(dir / "out"), " \u2580\u2584\u2588\n\u2588\u2588\n");
}

TEST_F(cgview, lays_glyphs_out_in_lines_that_fit_the_terminal) {
  std::string glyphs;
  for (int i = 0; i < 3; ++i)
    glyphs += "33333333\n\n";
  file("glyphs", glyphs);
  ASSERT_EQ(shell("COLUMNS=20 '" CGVIEW_BINARY "' glyphs > out"), 0);
  const std::string full = "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588";
  EXPECT_EQ(read_all(dir / "out"), full + full + "\n" + full + "\n");
}

struct bad_case {
  const char *what;
  std::string input;
  std::string message;
};

class cgview_input : public cgview, public testing::WithParamInterface<bad_case> {};

TEST_P(cgview_input, is_refused_with_its_line_and_leaves_no_image) {
  file("bad", GetParam().input);
  EXPECT_EQ(shell("'" CGVIEW_BINARY "' --png out.png bad 2> err"), 1);
  EXPECT_EQ(read_all(dir / "err"), "cgview: bad:" + GetParam().message + "\n");
  EXPECT_FALSE(fs::exists(dir / "out.png"));
  EXPECT_FALSE(fs::exists(dir / "out.png.partial"));
}

INSTANTIATE_TEST_SUITE_P(
    bad, cgview_input,
    testing::Values(bad_case{"short_row", "00000000\n0000000\n\n",
                             "2: a row of 7 characters; a row has 8 or 16 digits"},
                    bad_case{"bad_digit", "00000000\n\n00004000\n\n",
                             "3: a row holds something other than the digits 0 to 3"},
                    bad_case{"mixed_widths", "00000000\n0000000000000000\n\n",
                             "2: a row of 16 digits in a glyph of 8"},
                    bad_case{"no_empty_line", "00000000\n00000000\n",
                             "2: the last glyph does not end with an empty line"},
                    bad_case{"no_newline", "00000000\n\n0000", "3: the last line has no newline"}),
    [](const auto &info) { return std::string(info.param.what); });

TEST_F(cgview, answers_help_and_refuses_unknown_options) {
  EXPECT_EQ(shell("'" CGVIEW_BINARY "' --help > out"), 0);
  EXPECT_NE(read_all(dir / "out").find("usage: cgview"), std::string::npos);
  EXPECT_EQ(shell("'" CGVIEW_BINARY "' --colour 2> err"), 2);
  EXPECT_NE(read_all(dir / "err").find("--colour: unknown option"), std::string::npos);
}

} // namespace
