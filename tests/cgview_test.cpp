// The viewer, run on what cgdots prints.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "font/character_generator.h"
#include "font/font_rom.h"
#include "support/cgview_support.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Compared byte for byte, after the message of a refused option and at the start of what --help
// prints. A change to the viewer's usage text has to be made here too.
const std::string usage = "usage: cgview [--png FILE [--scale N] [--width DOTS]] [FILE ...]\n"
                          "       cgview --help | --version\n";
// What one row of eight 3 digits becomes on a terminal. Each block character is three bytes in
// UTF-8, so this string is 24 bytes long but 8 columns wide.
const std::string full_8 = "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588";

class cgview : public cgview_folder {};

// The dot (x, y) of a pattern as the font image holds it.
bool font_dot_8x8(unsigned code, int x, int y) {
  // A pattern is eight bytes, one for each dot row from the top, with the leftmost dot in the high
  // bit. Row 3 of A (41h) is byte 41h * 8 + 3 = 523 of the set, and x = 0 tests its bit 80h.
  return cgdots_font_image[font_rom_ank8_offset + code * 8 + y] & (0x80 >> x);
}
bool font_dot_16x16(unsigned row, unsigned col, int x, int y) {
  // A cell is 32 bytes: 16 rows of the left half, then 16 rows of the right half. The dot (9, 2)
  // is in byte 16 + 2 = 18, under the mask 80h >> 1 = 40h.
  const unsigned char *cell = cgdots_font_image + font_rom_cell_offset(row, col);
  return cell[(x < 8 ? 0 : 16) + y] & (0x80 >> (x % 8));
}

// Follows three characters from text to picture and compares each dot with the font image itself,
// so the expected picture does not come from the viewer or from cgdots.
TEST_F(cgview, draws_the_font_images_dots_in_the_png) {
  // A, then あ (2422h), then 漢 (3441h), at scale 2.
  file("text", "A\x82\xA0\x8A\xBF");
  ASSERT_EQ(shell("'" CGDOTS_BINARY "' text | " + cgview_command("--png out.png --scale 2")), 0);
  const png_pixels png = read_png_pixels(dir / "out.png", PNG_FORMAT_GRAY);
  // The glyphs stand side by side with no space between them: 8 + 16 + 16 = 40 dots, 80 pixels at
  // scale 2. The tallest glyph sets the height.
  ASSERT_EQ(png.width, (8u + 16 + 16) * 2);
  ASSERT_EQ(png.height, 16u * 2);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Turns a dot into a pixel: left is the glyph's left edge in dots, and dx and dy choose one
      // of the dot's 2x2 pixels. With left 8, x 3 and dx 1 the pixel column is 2 * 11 + 1 = 23.
      const auto at = [&](int left, int dx, int dy) {
        return png.dot(2 * (left + x) + dx, 2 * y + dy);
      };
      for (int d = 0; d < 4; ++d) { // every pixel of the dot
        // The first glyph is only 8 dots wide. From x = 8 on, the columns belong to its neighbour,
        // which the next check covers with its own left edge.
        if (x < 8) {
          // Glyphs are aligned at the top, so the lower half of this column is blank. The test of
          // y has to come first: from y = 8 on, font_dot_8x8 would read the pattern of the next
          // character, B.
          const bool expected = y < 8 && font_dot_8x8('A', x, y); // nothing below the 8x8 glyph
          ASSERT_EQ(at(0, d & 1, d >> 1), expected) << x << "," << y;
        }
        ASSERT_EQ(at(8, d & 1, d >> 1), font_dot_16x16(0x24, 0x22, x, y)) << x << "," << y;
        ASSERT_EQ(at(24, d & 1, d >> 1), font_dot_16x16(0x34, 0x41, x, y)) << x << "," << y;
      }
    }
}

// Keeps the README, the committed picture and the programs in step: the command must stand in the
// README word for word, and running it must give the picture in examples.
TEST_F(cgview, makes_the_readmes_picture_with_the_command_it_shows) {
  const std::string command =
      "head -n 1 examples/sample.txt | cgdots | cgview --png sample.png --scale 2 --width 1000";
  // The backquotes are part of what is searched for, so the README must show exactly this command
  // as code, with nothing before or after it.
  ASSERT_NE(read_all(CGDOTS_SOURCE_DIR "/README.md").find("`" + command + "`"), std::string::npos);
  // The command uses bare program names and a path relative to the source folder. Links in bin at
  // the front of PATH, and a copy of the sample under examples, let it run unchanged inside the
  // test's own folder.
  ASSERT_EQ(shell("mkdir bin examples && ln -s '" CGDOTS_BINARY "' '" CGVIEW_BINARY
                  "' bin && cp '" CGDOTS_SAMPLE "' examples && export PATH=\"$PWD/bin:$PATH\" && " +
                  command),
            0);
  const png_pixels made = read_png_pixels(dir / "sample.png", PNG_FORMAT_GRAY);
  // Decoded pixels are compared, not the files: the same picture may be compressed into different
  // bytes by another libpng or zlib.
  const png_pixels committed =
      read_png_pixels(CGDOTS_SOURCE_DIR "/examples/sample.png", PNG_FORMAT_GRAY);
  EXPECT_EQ(made.width, committed.width);
  EXPECT_EQ(made.height, committed.height);
  EXPECT_TRUE(made.bytes == committed.bytes) << "regenerate examples/sample.png with that command";
  // Equality alone would also hold for two pictures with nothing in them.
  EXPECT_GT(made.width, 0u);
}

TEST_F(cgview, draws_half_blocks_in_the_terminal) {
  // One digit covers two dots, one above the other: 0 is a space, 1 the upper half block, 2 the
  // lower one and 3 the full block. Blanks at the end of a row are not printed, so 33000000 gives
  // two blocks and a row of zeros gives an empty line.
  file("glyph", "01230000\n33000000\n00000000\n00000000\n\n");
  ASSERT_EQ(shell(cgview_command("glyph > out")), 0);
  EXPECT_EQ(read_all(dir / "out"), " \u2580\u2584\u2588\n\u2588\u2588\n\n\n");
}

TEST_F(cgview, lays_glyphs_out_in_lines_that_fit_the_terminal) {
  // At 24 columns the widths add up to 8 + 8 + 8 and then 16 + 8, so both lines are filled to the
  // last column. A layout that broke a line when it was exactly full would fail here.
  file("glyphs", glyph(8, 4) + glyph(8, 4) + glyph(8, 4) + glyph(16, 4) + glyph(8, 4));
  ASSERT_EQ(shell("COLUMNS=24 " + cgview_command("glyphs > out")), 0); // two lines, each full
  std::string expected;
  // A 16-dot glyph beside an 8-dot one looks the same as three 8-dot glyphs when every dot is set,
  // so both lines expect the same text.
  for (const std::string &line : {full_8 + full_8 + full_8, full_8 + full_8 + full_8})
    for (int row = 0; row < 4; ++row)
      expected += line + "\n";
  EXPECT_EQ(read_all(dir / "out"), expected);
  // A glyph wider than the line has a line of its own.
  ASSERT_EQ(shell("COLUMNS=8 " + cgview_command("glyphs > out")), 0);
  // Five glyphs on five lines, each four text rows high, make 20 newlines. The 16-dot glyph is
  // among them and is still drawn, though it is twice as wide as the terminal.
  const std::string narrow = read_all(dir / "out");
  EXPECT_EQ(std::count(narrow.begin(), narrow.end(), '\n'), 5 * 4);
}

// The output of cgview run with its standard output on a terminal of the
// given width, COLUMNS unset. The slave side stays open here to the end: once
// no one holds it, a read of the master may fail with EIO while the last of
// the output is still on its way. The end is a mark written to the slave
// after cgview has exited, so it comes behind everything cgview wrote.
std::string run_on_terminal(const fs::path &input, unsigned short columns) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  int master = -1, slave = -1;
  // Failures come back as text. It equals no expected picture, so the caller's comparison fails
  // and prints the reason.
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0)
    return "openpty failed";
  // Close-on-exec keeps these two descriptors out of the program started next, which is to have
  // the terminal as its standard output and nothing more.
  for (int fd : {master, slave})
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  running_program cgview({CGVIEW_BINARY, input.string()}, {.env = {"COLUMNS"}, .stdout_fd = slave});
  const std::string mark = "<end>";
  std::string out;
  bool exited = false;
  char block[4096];
  // Ten seconds at most, should the mark never come.
  for (int waits = 0; !out.ends_with(mark) && waits < 100;) {
    pollfd ready{master, POLLIN, 0};
    // Only a poll that times out counts, and 100 of them at 100 ms each make the ten seconds.
    // Output that keeps arriving does not use up the limit.
    if (poll(&ready, 1, 100) == 0)
      ++waits;
    if (ready.revents & POLLIN) {
      const ssize_t count = read(master, block, sizeof block);
      if (count <= 0)
        break;
      out.append(block, static_cast<std::size_t>(count));
    }
    // The flag makes sure the mark is written once. The loop then goes on reading, since the mark
    // and any output before it still have to come through the master.
    if (!exited && !cgview.running()) {
      exited = true;
      if (write(slave, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size()))
        break;
    }
  }
  close(slave);
  close(master);
  if (!out.ends_with(mark))
    return "no end mark after: " + out;
  // Asked only after the mark has been seen, when the program is known to have exited, so the
  // status is there to be collected.
  if (cgview.wait().status != 0)
    return "cgview failed: " + out;
  out.resize(out.size() - mark.size());
  std::erase(out, '\r'); // the terminal's own line ends
  return out;
}

TEST_F(cgview, takes_its_width_from_the_terminal_unless_columns_says) {
  std::string glyphs;
  // Eleven glyphs break differently at each width under test: 3, 3, 3 and 2 at 24 columns, 10 and
  // 1 at 80. The width in use can therefore be told from the output.
  for (int i = 0; i < 11; ++i)
    glyphs += glyph(8, 4);
  file("glyphs", glyphs);
  // One line of the layout with count glyphs in it: four text rows, all alike because every dot is
  // set.
  const auto line = [](int count) {
    std::string row;
    for (int i = 0; i < count; ++i)
      row += full_8;
    return row + "\n" + row + "\n" + row + "\n" + row + "\n";
  };
  EXPECT_EQ(run_on_terminal(dir / "glyphs", 24), line(3) + line(3) + line(3) + line(2));
  // Not a terminal, and COLUMNS unset or no number: 80.
  ASSERT_EQ(shell("unset COLUMNS; " + cgview_command("glyphs > out")), 0);
  EXPECT_EQ(read_all(dir / "out"), line(10) + line(1));
  ASSERT_EQ(shell("COLUMNS=wide " + cgview_command("glyphs > out")), 0);
  EXPECT_EQ(read_all(dir / "out"), line(10) + line(1));
}

// Each size that cgdots prints, with the image it makes.
struct shape_case {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // differ from the others in the list.
  const char *what;
  std::string glyphs;
  // In pixels. The test gives no --scale and expects one pixel to a dot, so the height is twice
  // the number of digit rows: glyph(8, 12) makes 8x24.
  png_uint_32 width, height;
};

class cgview_shape : public cgview, public testing::WithParamInterface<shape_case> {};

TEST_P(cgview_shape, is_drawn_as_a_picture_of_its_size) {
  file("glyphs", GetParam().glyphs);
  ASSERT_EQ(shell(cgview_command("--png out.png glyphs")), 0);
  const png_pixels png = read_png_pixels(dir / "out.png", PNG_FORMAT_GRAY);
  EXPECT_EQ(png.width, GetParam().width);
  EXPECT_EQ(png.height, GetParam().height);
}

// In the mixed case the widths add up to 8 + 0 + 16 = 24 and the taller neighbour gives the height
// of 16. With nothing to draw, the picture is still 1x1, because PNG does not allow a width or
// height of 0.
INSTANTIATE_TEST_SUITE_P(
    cgdots_prints, cgview_shape,
    testing::Values(shape_case{"8x8", glyph(8, 4), 8, 8}, shape_case{"8x16", glyph(8, 8), 8, 16},
                    shape_case{"8x24", glyph(8, 12), 8, 24},
                    shape_case{"8x32", glyph(8, 16), 8, 32},
                    shape_case{"16x8", glyph(16, 4), 16, 8},
                    shape_case{"16x16", glyph(16, 8), 16, 16},
                    // A height of 0 prints just the empty line: a glyph that takes no room.
                    shape_case{"no_rows_between_others", glyph(8, 4) + "\n" + glyph(16, 8), 24, 16},
                    shape_case{"no_rows_alone", "\n\n", 1, 1}, shape_case{"no_input", "", 1, 1}),
    [](const auto &test) { return std::string(test.param.what); });

TEST_F(cgview, reads_the_cr_lf_of_dos_text_as_lf) {
  ASSERT_EQ(shell("'" CGDOTS_BINARY "' '" CGDOTS_SAMPLE "' > lf && sed 's/$/\\r/' lf > crlf"), 0);
  // Shows that sed did put the carriage returns in. Had it left the text alone, the comparisons
  // below would compare a file with itself.
  ASSERT_NE(read_all(dir / "crlf"), read_all(dir / "lf"));
  for (const char *input : {"lf", "crlf"}) {
    ASSERT_EQ(shell(cgview_command(std::string(input) + " > " + input + ".view")), 0);
    ASSERT_EQ(shell(cgview_command(std::string("--png ") + input + ".png " + input)), 0);
  }
  EXPECT_EQ(read_all(dir / "crlf.view"), read_all(dir / "lf.view"));
  EXPECT_EQ(read_all(dir / "crlf.png"), read_all(dir / "lf.png"));
  // Guards against two outputs that match because both are empty or nearly so.
  EXPECT_GT(read_all(dir / "lf.view").size(), 1000u);
}

struct bad_case {
  const char *what;
  std::string input;
  // What follows the file name in the error text, starting with the number of the line at which
  // the input is refused.
  std::string message;
};

class cgview_input : public cgview, public testing::WithParamInterface<bad_case> {};

TEST_P(cgview_input, is_refused_with_its_line_and_leaves_no_image) {
  file("bad", GetParam().input);
  EXPECT_EQ(shell(cgview_command("--png out.png bad 2> err")), 1);
  EXPECT_EQ(read_all(dir / "err"), "cgview: bad:" + GetParam().message + "\n");
  // Counting the folder's entries, rather than looking for out.png, also catches a partial picture
  // left under some other name.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2); // bad, err
}

const std::string row_8 = "00000000\n";
// Four rows without the empty line that ends a glyph, so that a case can add more rows, put
// something else in that line's place or leave it out.
const std::string rows_8x4 = row_8 + row_8 + row_8 + row_8;

INSTANTIATE_TEST_SUITE_P(
    bad, cgview_input,
    testing::Values(
        bad_case{"short_row", row_8 + "0000000\n\n",
                 "2: a row of 7 characters; a row has 8 or 16 digits"},
        bad_case{"long_row", std::string(17, '0') + "\n\n",
                 "1: a row of more than 16 characters; a row has 8 or 16 digits"},
        bad_case{"long_row_without_end", glyph(8, 4) + std::string(100000, '0'),
                 "6: a row of more than 16 characters; a row has 8 or 16 digits"},
        bad_case{"bad_digit", glyph(8, 4) + "00004000\n",
                 "6: a row holds something other than the digits 0 to 3"},
        bad_case{"row_of_1", row_8 + "0\n\n", "2: a row of 1 character; a row has 8 or 16 digits"},
        bad_case{"glyph_of_1_row", row_8 + "\n",
                 "2: a glyph of 1 row; cgdots prints 4, 8, 12 or 16 rows of 8 digits"},
        bad_case{"mixed_widths", row_8 + "0000000000000000\n\n",
                 "2: a row of 16 digits in a glyph of 8"},
        bad_case{"rows_of_no_size", row_8 + row_8 + row_8 + "\n",
                 "4: a glyph of 3 rows; cgdots prints 4, 8, 12 or 16 rows of 8 digits"},
        bad_case{"wide_rows_of_no_size", glyph(16, 3, '0'),
                 "4: a glyph of 3 rows; cgdots prints 4 or 8 rows of 16 digits"},
        bad_case{"wide_glyph_of_12_rows",
                 glyph(16, 8).substr(0, 8 * 17) + std::string(16, '0') + "\n",
                 "9: a glyph of more than 8 rows; cgdots prints at most 8 rows of 16 digits"},
        bad_case{"narrow_glyph_of_20_rows", rows_8x4 + rows_8x4 + rows_8x4 + rows_8x4 + row_8,
                 "17: a glyph of more than 16 rows; cgdots prints at most 16 rows of 8 digits"},
        bad_case{"cr_inside_a_row", "0000\r000\r\n",
                 "1: a carriage return before the end of the line"},
        bad_case{"cr_on_its_own", rows_8x4 + "\r\r\n",
                 "5: a carriage return before the end of the line"},
        bad_case{"cr_after_the_last_line", glyph(8, 4) + "\r", "6: the last line has no newline"},
        bad_case{"no_empty_line", rows_8x4, "4: the last glyph does not end with an empty line"},
        bad_case{"no_newline", glyph(8, 4) + "0000", "6: the last line has no newline"}),
    [](const auto &test) { return std::string(test.param.what); });

TEST_F(cgview, draws_each_line_before_the_input_ends_and_stops_at_a_bad_line) {
  using namespace std::chrono_literals;
  // Sixteen columns hold two 8-dot glyphs, so the first line of the picture is complete while the
  // input is still open.
  running_program view({CGVIEW_BINARY}, {.env = {"COLUMNS=16"}});
  const std::string line = full_8 + full_8 + "\n";
  const std::string first = glyph(8, 4) + glyph(8, 4) + row_8; // the third glyph starts a line
  ASSERT_TRUE(view.put(first));
  // The length is in bytes: 16 blocks of 3 bytes and a newline are 49, and four rows are 196. The
  // time limit ends the wait if the viewer holds the line back until its input ends.
  EXPECT_EQ(view.read_output(4 * line.size(), 10s), line + line + line + line);
  ASSERT_TRUE(view.put("0000x000\n"));
  const program_result r = view.wait();
  // The finished line was taken above, so empty output here means that nothing of the unfinished
  // third glyph was drawn.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "cgview: standard input:12: a row holds something other than the digits 0 to 3\n");
  EXPECT_EQ(r.status, 1);
}

// DOS text from a pipe, a read ending between a row's CR and its LF: the
// longest row and its CR wait for the LF.
TEST_F(cgview, takes_a_row_whose_cr_lf_is_split_by_a_read) {
  using namespace std::chrono_literals;
  std::string text;
  for (int row = 0; row < 8; ++row)
    text += std::string(16, '3') + "\r\n";
  text += "\r\n";
  // Eight rows of 18 bytes and the last line end make 146 bytes. The first 143 end with the CR of
  // row 8, and the second part begins with its LF.
  const std::size_t split = text.size() - 3; // after the last row's CR
  file("whole", text);
  // The same bytes read from a file give the picture to compare with, at the same width.
  const program_result whole =
      run_program({CGVIEW_BINARY, "whole"}, {.env = {"COLUMNS=80"}, .dir = dir.string()});
  ASSERT_EQ(whole.status, 0);
  running_program view({CGVIEW_BINARY}, {.env = {"COLUMNS=80"}});
  ASSERT_TRUE(view.put(text.substr(0, split)));
  // Without the pause one read could take both parts together, and the split would not be tried.
  std::this_thread::sleep_for(200ms); // for the read to take what came
  ASSERT_TRUE(view.put(text.substr(split)));
  // The viewer reads until its input ends, so the wait below needs the pipe closed first.
  view.close_input();
  const program_result r = view.wait();
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, whole.out);
}

struct usage_case {
  const char *what;
  // Put into a shell command as it stands, so it can hold quotes, an empty argument or a
  // redirection such as "< glyph".
  std::string arguments;
  std::string message;
};

class cgview_usage : public cgview, public testing::WithParamInterface<usage_case> {};

TEST_P(cgview_usage, exits_2_with_the_usage_line) {
  // The input exists and is well formed, which leaves the options as the only thing to complain
  // about.
  file("glyph", glyph(8, 4));
  // Status 2 is for a wrong command line; bad input and failed reads or writes give 1.
  EXPECT_EQ(shell(cgview_command(GetParam().arguments + " > out 2> err")), 2);
  EXPECT_EQ(read_all(dir / "err"), "cgview: " + GetParam().message + "\n" + usage);
  EXPECT_EQ(read_all(dir / "out"), "");
  EXPECT_FALSE(fs::exists(dir / "out.png"));
}

// The numbers are tried just outside their ranges, 0 and 65 for --scale, and in forms a loose
// parser would accept, such as +2. The last two cases name the input as the output, once as an
// argument and once through a redirection, where the viewer is given no name for its input.
INSTANTIATE_TEST_SUITE_P(
    errors, cgview_usage,
    testing::Values(
        usage_case{"unknown", "--colour glyph", "--colour: unknown option"},
        usage_case{"single_dash", "-p out.png glyph", "-p: unknown option"},
        usage_case{"scale_0", "--png out.png --scale 0 glyph",
                   "--scale: 0: not a whole number from 1 to 64"},
        usage_case{"scale_word", "--png out.png --scale x glyph",
                   "--scale: x: not a whole number from 1 to 64"},
        usage_case{"scale_signed", "--png out.png --scale +2 glyph",
                   "--scale: +2: not a whole number from 1 to 64"},
        usage_case{"scale_too_large", "--png out.png --scale 65 glyph",
                   "--scale: 65: not a whole number from 1 to 64"},
        usage_case{"width_0", "--png out.png --width 0 glyph",
                   "--width: 0: not a whole number from 1 to 4096"},
        usage_case{"width_empty", "--png out.png --width '' glyph",
                   "--width: : not a whole number from 1 to 4096"},
        usage_case{"scale_without_png", "--scale 2 glyph", "--scale: only with --png"},
        usage_case{"width_without_png", "--width 100 glyph", "--width: only with --png"},
        usage_case{"png_without_value", "glyph --png", "--png: the value is missing"},
        usage_case{"png_empty", "--png '' glyph", "--png: the file name is empty"},
        usage_case{"png_twice", "--png a.png --png out.png glyph", "--png: given twice"},
        usage_case{"scale_twice", "--png out.png --scale 2 --scale 3 glyph",
                   "--scale: given twice"},
        usage_case{"png_over_its_input", "--png glyph glyph",
                   "glyph: the picture would replace its own input"},
        usage_case{"png_over_its_standard_input", "--png glyph < glyph",
                   "glyph: the picture would replace its own input"}),
    [](const auto &test) { return std::string(test.param.what); });

TEST_F(cgview, answers_help) {
  EXPECT_EQ(shell(cgview_command("--help > out")), 0);
  // Only the beginning is fixed, so the help may go on after the usage lines with any text.
  EXPECT_EQ(read_all(dir / "out").substr(0, usage.size()), usage);
}

TEST_F(cgview, names_an_output_it_cannot_write) {
  file("glyph", glyph(8, 4));
  // The three kinds of output: the text picture, a PNG image on standard output, and the help.
  // Each option string ends in a space because the file name is joined straight onto it.
  for (const char *options : {"", "--png - ", "--help "}) {
    // Each write to /dev/full fails as if the disk were full. Output this short may sit in a
    // buffer until the end, so the viewer must also notice an error that appears only when it is
    // flushed.
    EXPECT_EQ(shell(cgview_command(std::string(options) + "glyph > /dev/full 2> err")), 1);
    EXPECT_EQ(read_all(dir / "err"), "cgview: standard output: No space left on device\n");
  }
}

// A PNG image is bytes, not text: a terminal is no place for it, whether
// standard output is one or the terminal is named by its own name.
TEST_F(cgview, refuses_to_write_a_png_image_onto_a_terminal) {
  file("glyph", glyph(8, 4));
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string tty = ttyname(slave);
  for (const auto &[name, reason] :
       {std::pair<std::string, std::string>{"-", "standard output is a terminal; name a file or "
                                                 "redirect it"},
        {tty, "a terminal; name a file"}}) {
    // Standard output is the terminal in both runs; only the name given to --png differs, and with
    // it the reason expected.
    const program_result r = run_program({CGVIEW_BINARY, "--png", name, "glyph"},
                                         {.dir = dir.string(), .stdout_file = tty});
    EXPECT_EQ(r.err, "cgview: --png " + name + ": " + reason + "\n" + usage);
    EXPECT_EQ(r.status, 2);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char byte;
    // The master was just made non-blocking, so with nothing to read it returns -1 at once where
    // it would otherwise wait for ever.
    EXPECT_EQ(::read(master, &byte, 1), -1) << name << ": something was written onto the terminal";
  }
  ::close(master);
  ::close(slave);
}

TEST_F(cgview, names_an_input_it_cannot_read) {
  file("glyph", glyph(8, 4));
  EXPECT_EQ(shell(cgview_command("glyph missing > out 2> err")), 1);
  EXPECT_EQ(read_all(dir / "err"), "cgview: missing: No such file or directory\n");
  // A directory can be opened for reading on Linux and fails only at the read, so this reaches a
  // different error path from the missing file above.
  EXPECT_EQ(shell(cgview_command("--png out.png glyph . 2> err")), 1);
  EXPECT_EQ(read_all(dir / "err"), "cgview: .: Is a directory\n");
}

} // namespace
