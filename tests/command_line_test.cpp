// The command lines of cgview and cgfont: the forms of options that GNU
// tools take, the bounds of each number and list, and the size past which no
// picture is made.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "png/png_image.h"
#include "support/bytes.h"
#include "support/glyph_text.h"
#include "support/png_pixels.h"
#include "support/run_program.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;

// Starts each test with four files in its folder: two glyph files and two copies of one font
// image. One of each pair has a name that begins with a dash, so that a case can show that "--"
// makes such a name an operand. Programs run in that folder, so the cases name files without a
// path.
class cgview_and_cgfont : public test_folder {
protected:
  // The base class's set-up comes first, because the files written here go into the folder that it
  // provides.
  void SetUp() override {
    test_folder::SetUp();
    file("glyph", glyph(8, 4));
    file("-glyph", glyph(8, 4));
    // The ASSERT leaves the set-up at once if the conversion fails, and googletest then skips the
    // test's body. Without it, every case that reads same.rom would fail with a misleading
    // message.
    ASSERT_EQ(run({"cgfont", "convert", "-o", "same.rom", "--to", "rom"}).status, 0);
    fs::copy_file(dir / "same.rom", dir / "-same.rom");
  }

  // Runs "cgview ..." or "cgfont ..." in the folder.
  program_result run(std::vector<std::string> argv, program_options options = {}) {
    // The vector is a copy, so the caller's first word stays "cgview" or "cgfont"; the usage check
    // below still reads it from the case. Any first word other than "cgview" runs cgfont.
    argv[0] = argv[0] == "cgview" ? CGVIEW_BINARY : CGFONT_BINARY;
    // A folder set by the caller is overwritten here; the other options, such as stdout_file, pass
    // through unchanged.
    options.dir = dir.string();
    return run_program(argv, options);
  }
};

// One run and what it must leave behind. The fields from message on have defaults, so a case stops
// at the last one it needs; to set a later one, it must also spell out those before it.
struct option_case {
  const char *what;
  std::vector<std::string> argv; // "cgview" or "cgfont" first
  int status;
  std::string message = {}; // the first line on standard error; none where empty
  std::string made = {};    // the file the run writes, or would have written
  std::string out = {};     // what standard output begins with
  // The default reads status, which works only because status is declared earlier and so is
  // initialized first. A run that exits with 2 over a file it cannot open, not over its command
  // line, must pass false here, as convert_fontx2_after_equals does.
  bool usage = status == 2; // the usage follows the message
};

// Adds the parameter through WithParamInterface and not TestWithParam, because the fixture already
// derives from testing::Test and a second copy of that base would be ambiguous.
class command_line_options : public cgview_and_cgfont,
                             public testing::WithParamInterface<option_case> {};

// Checks in turn the exit status, the first line of standard error, the start of standard output,
// the usage and the file. Each check is an EXPECT, so one run reports every mismatch.
TEST_P(command_line_options, are_read_as_gnu_tools_read_them) {
  const option_case &c = GetParam();
  const program_result r = run(c.argv);
  EXPECT_EQ(r.status, c.status) << r.err;
  // Cuts out the first line with its newline. On an empty standard error find() gives npos, and
  // npos + 1 wraps to 0, so the result is "", which is what a case without a message expects.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.message.empty() ? "" : c.message + "\n");
  // Only as much output is compared as the case gives, so a help case needs just the first words
  // of the usage. An empty out compares "" with "" and accepts any output.
  EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
  if (c.usage) {
    // The newline before "usage: " makes the usage start a line of its own after the message. The
    // name is the short one from the case, not the path of the binary that ran.
    EXPECT_NE(r.err.find("\nusage: " + c.argv[0]), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The file must be there after a success and absent after a refusal. For an option given twice,
  // the case names the second value.
  if (!c.made.empty()) {
    if (c.status == 0) {
      // A default png_size stands for no picture, so a case with status 0 may name only a PNG
      // here; a font written by convert would need another check.
      EXPECT_NE(read_png_size(dir / c.made), png_size{}) << c.made;
    } else {
      EXPECT_FALSE(fs::exists(dir / c.made)) << c.made;
    }
  }
}

// A std::string, so that the cases can join it to literals with +.
const std::string version = CGDOTS_VERSION;

// The last argument turns what into the test's name, so each what must be unique within the suite
// and hold only letters, digits and underscores. Messages give an option's full name however it
// was typed: "--wid=8" after "--width 8" is reported as "--width: given twice". A missing input
// file ends cgview with 1 but cgfont with 2, which is why some cgfont cases turn the usage off by
// hand.
INSTANTIATE_TEST_SUITE_P(
    forms, command_line_options,
    testing::Values(
        option_case{
            "cgview_value_after_equals", {"cgview", "--png=o.png", "glyph"}, 0, "", "o.png"},
        option_case{"cgview_options_after_the_files",
                    {"cgview", "glyph", "--png", "o.png", "--scale=2"},
                    0,
                    "",
                    "o.png"},
        option_case{"cgview_name_cut_short", {"cgview", "--pn", "o.png", "glyph"}, 0, "", "o.png"},
        option_case{"cgview_dash_dash_ends_the_options",
                    {"cgview", "--png", "o.png", "--", "-glyph"},
                    0,
                    "",
                    "o.png"},
        option_case{"cgview_an_option_after_dash_dash_is_a_file",
                    {"cgview", "--", "--png", "o.png"},
                    1,
                    "cgview: --png: No such file or directory"},
        option_case{"cgview_png_twice",
                    {"cgview", "--png", "a.png", "--png=o.png", "glyph"},
                    2,
                    "cgview: --png: given twice",
                    "o.png"},
        option_case{"cgview_width_twice",
                    {"cgview", "--png", "o.png", "--width", "8", "--wid=8", "glyph"},
                    2,
                    "cgview: --width: given twice",
                    "o.png"},
        option_case{"cgview_unknown_with_a_value",
                    {"cgview", "--colour=red", "glyph"},
                    2,
                    "cgview: --colour: unknown option"},
        option_case{"cgview_help_with_a_value",
                    {"cgview", "--help=x"},
                    2,
                    "cgview: --help: takes no value"},
        option_case{"cgview_version",
                    {"cgview", "--version"},
                    0,
                    "",
                    "",
                    "cgview (cgdots) " + version + "\n"},
        option_case{"cgview_help", {"cgview", "--help"}, 0, "", "", "usage: cgview "},
        option_case{"chart_values_after_equals",
                    {"cgfont", "chart", "--rows=30", "--png=o.png"},
                    0,
                    "",
                    "o.png"},
        option_case{"chart_image_after_the_options",
                    {"cgfont", "chart", "--png", "o.png", "--rows", "30", "same.rom"},
                    0,
                    "",
                    "o.png"},
        option_case{"chart_dash_dash_ends_the_options",
                    {"cgfont", "chart", "--png", "o.png", "--rows", "30", "--", "-same.rom"},
                    0,
                    "",
                    "o.png"},
        option_case{"chart_png_twice",
                    {"cgfont", "chart", "--png", "a.png", "--png", "o.png"},
                    2,
                    "cgfont: --png: given twice",
                    "o.png"},
        option_case{"chart_rows_twice",
                    {"cgfont", "chart", "--png", "o.png", "--rows", "21", "--rows=22"},
                    2,
                    "cgfont: --rows: given twice",
                    "o.png"},
        option_case{
            "chart_scale_twice",
            {"cgfont", "chart", "--png", "o.png", "--rows", "21", "--scale", "2", "--scale=3"},
            2,
            "cgfont: --scale: given twice",
            "o.png"},
        option_case{"chart_png_empty",
                    {"cgfont", "chart", "--png="},
                    2,
                    "cgfont: --png: the file name is empty"},
        option_case{"convert_to_twice",
                    {"cgfont", "convert", "-o", "o.rom", "--to", "rom", "--to", "bdf"},
                    2,
                    "cgfont: --to: given twice",
                    "o.rom"},
        option_case{"convert_output_twice",
                    {"cgfont", "convert", "-o", "a.rom", "-o", "o.rom", "--to", "rom"},
                    2,
                    "cgfont: -o: given twice",
                    "o.rom"},
        option_case{"convert_fontx2_never_takes_an_option",
                    {"cgfont", "convert", "--fontx2", "half", "-o", "o.rom", "--to", "rom"},
                    2,
                    "cgfont: --fontx2: -o: an option, not a value",
                    "o.rom"},
        option_case{"convert_fontx2_first_value_an_option",
                    {"cgfont", "convert", "--fontx2", "--to", "rom", "-o", "o.rom"},
                    2,
                    "cgfont: --fontx2: --to: an option, not a value",
                    "o.rom"},
        option_case{"convert_fontx2_without_its_second",
                    {"cgfont", "convert", "-o", "o.rom", "--to", "rom", "--fontx2", "half"},
                    2,
                    "cgfont: --fontx2: the second value is missing",
                    "o.rom"},
        // Both forms reach the reader of the first file.
        option_case{"convert_fontx2_after_equals",
                    {"cgfont", "convert", "--fontx2=half", "full", "-o", "o.rom", "--to", "rom"},
                    2,
                    "cgfont: half: No such file or directory",
                    "o.rom",
                    "",
                    false},
        option_case{"convert_base_without_bdf",
                    {"cgfont", "convert", "--base", "same.rom", "-o", "o.rom", "--to", "rom"},
                    2,
                    "cgfont: --base: only with --bdf",
                    "o.rom"},
        option_case{
            "convert_bdf_and_an_image",
            {"cgfont", "convert", "same.rom", "--bdf", "f.bdf", "-o", "o.rom", "--to", "rom"},
            2,
            "cgfont: convert takes one image: a file, --fontx2 HALF FULL or --bdf FONT",
            "o.rom"},
        option_case{
            "convert_bdf_after_equals",
            {"cgfont", "convert", "--bdf=f.bdf", "--base=same.rom", "-o", "o.rom", "--to", "rom"},
            2,
            "cgfont: f.bdf: No such file or directory",
            "o.rom",
            "",
            false},
        option_case{"convert_flag_with_a_value",
                    {"cgfont", "convert", "-o", "o.bdf", "--to", "bdf", "--8x8=yes"},
                    2,
                    "cgfont: --8x8: takes no value",
                    "o.bdf"},
        option_case{"convert_output_without_a_value",
                    {"cgfont", "convert", "--to", "rom", "-o"},
                    2,
                    "cgfont: -o: the value is missing"},
        option_case{"diff_an_option_of_another_command",
                    {"cgfont", "diff", "same.rom", "same.rom", "--to", "bdf"},
                    2,
                    "cgfont: --to: not an option of diff"},
        option_case{"diff_scale_without_png",
                    {"cgfont", "diff", "same.rom", "same.rom", "--scale", "2"},
                    2,
                    "cgfont: --scale: only with --png"},
        // The listing goes to standard output: the picture cannot go there too.
        option_case{"diff_png_onto_the_listing",
                    {"cgfont", "diff", "same.rom", "same.rom", "--png", "-"},
                    2,
                    "cgfont: --png -: standard output carries the listing; name a file for the "
                    "picture"},
        option_case{"diff_png_and_scale_after_equals",
                    {"cgfont", "diff", "same.rom", "same.rom", "--png=o.png", "--scale=2"},
                    0,
                    "",
                    "o.png"},
        option_case{
            "cgfont_unknown_option", {"cgfont", "--bogus"}, 2, "cgfont: --bogus: unknown option"},
        option_case{"cgfont_version",
                    {"cgfont", "--version"},
                    0,
                    "",
                    "",
                    "cgfont (cgdots) " + version + "\n"},
        option_case{"cgfont_version_after_a_command",
                    {"cgfont", "convert", "--version"},
                    0,
                    "",
                    "",
                    "cgfont (cgdots) " + version + "\n"},
        option_case{"cgfont_help", {"cgfont", "--help"}, 0, "", "", "usage: cgfont chart"},
        option_case{
            "cgfont_help_letter", {"cgfont", "chart", "-h"}, 0, "", "", "usage: cgfont chart"}),
    [](const auto &test) { return std::string(test.param.what); });

// Every write to /dev/full fails with "no space left", so a program that ignored the result of its
// output would exit with 0 here. The two programs differ in status: 2 from cgfont, 1 from cgview.
TEST_F(cgview_and_cgfont, says_why_help_or_version_cannot_be_written) {
  // The first entry spells out std::tuple because the type of the list is deduced from it; the
  // bare braces after it are converted to that type.
  for (const auto &[program, option, status] : {std::tuple{"cgfont", "--help", 2},
                                                {"cgfont", "--version", 2},
                                                {"cgview", "--version", 1},
                                                {"cgview", "--help", 1}}) {
    const program_result r = run({program, option}, {.stdout_file = "/dev/full"});
    EXPECT_EQ(r.status, status) << program << " " << option;
    // Compares the whole of standard error, so the usage may not follow this message.
    EXPECT_EQ(r.err, std::string(program) + ": standard output: No space left on device\n");
  }
}

// Each bound taken, and the one past it refused.
struct bound_case {
  const char *what;
  // The test looks for the picture under this name alone, so a new case must keep it.
  std::vector<std::string> argv; // writes o.png, where it is taken
  // Being empty is what marks a bound as taken; it selects the branch of the test.
  std::string refusal = {};      // the first line on standard error; empty: taken
  // Left at its default, it turns off the exact comparison, and the test asks only for a picture
  // that can be read. The chart and diff cases do so.
  png_size size = {};            // the picture's, where it is known
};

class command_line_bounds : public cgview_and_cgfont,
                            public testing::WithParamInterface<bound_case> {};

// A case either draws o.png, or exits with 2, gives the refusal as its first line and leaves no
// o.png.
TEST_P(command_line_bounds, take_each_bound_and_refuse_one_past_it) {
  const bound_case &c = GetParam();
  const program_result r = run(c.argv);
  if (c.refusal.empty()) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_png_size(dir / "o.png"), png_size{});
    // A default size means that the case makes no claim about the dimensions.
    if (c.size != png_size{}) {
      EXPECT_EQ(read_png_size(dir / "o.png"), c.size);
    }
  } else {
    // A number or list out of bounds exits with 2 from both programs. A picture that is too large
    // is different: cgview exits with 1 for it, as the tests further down show.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.refusal + "\n");
    EXPECT_FALSE(fs::exists(dir / "o.png"));
  }
}

// The sizes follow from the 8 x 8 glyph: at --scale 64 it gives 8 * 64 = 512 each way. With two
// glyphs, --width 1 is narrower than one glyph, yet each line still takes one, giving 8 x 16;
// --width 4096 holds both on one line, giving 16 x 8. Row digits are hexadecimal in either case,
// so "7C" and "21-7c" are both taken. A refused range is quoted whole, as in "21-7D", not just its
// bad end.
INSTANTIATE_TEST_SUITE_P(
    numbers, command_line_bounds,
    testing::Values(
        bound_case{
            "cgview_scale_1", {"cgview", "--png", "o.png", "--scale", "1", "glyph"}, "", {8, 8}},
        bound_case{"cgview_scale_64",
                   {"cgview", "--png", "o.png", "--scale", "64", "glyph"},
                   "",
                   {512, 512}},
        bound_case{"cgview_scale_0",
                   {"cgview", "--png", "o.png", "--scale", "0", "glyph"},
                   "cgview: --scale: 0: not a whole number from 1 to 64"},
        bound_case{"cgview_scale_65",
                   {"cgview", "--png", "o.png", "--scale", "65", "glyph"},
                   "cgview: --scale: 65: not a whole number from 1 to 64"},
        bound_case{"cgview_width_1",
                   {"cgview", "--png", "o.png", "--width", "1", "glyph", "glyph"},
                   "",
                   {8, 16}},
        bound_case{"cgview_width_4096",
                   {"cgview", "--png", "o.png", "--width", "4096", "glyph", "glyph"},
                   "",
                   {16, 8}},
        bound_case{"cgview_width_0",
                   {"cgview", "--png", "o.png", "--width", "0", "glyph"},
                   "cgview: --width: 0: not a whole number from 1 to 4096"},
        bound_case{"cgview_width_4097",
                   {"cgview", "--png", "o.png", "--width", "4097", "glyph"},
                   "cgview: --width: 4097: not a whole number from 1 to 4096"},
        bound_case{"chart_scale_1", {"cgfont", "chart", "--png", "o.png", "--rows", "21"}},
        bound_case{"chart_scale_64",
                   {"cgfont", "chart", "--png", "o.png", "--rows", "21", "--scale", "64"}},
        bound_case{"chart_scale_0",
                   {"cgfont", "chart", "--png", "o.png", "--rows", "21", "--scale", "0"},
                   "cgfont: --scale: 0: not a whole number from 1 to 64"},
        bound_case{"chart_scale_65",
                   {"cgfont", "chart", "--png", "o.png", "--rows", "21", "--scale", "65"},
                   "cgfont: --scale: 65: not a whole number from 1 to 64"},
        bound_case{"diff_scale_64",
                   {"cgfont", "diff", "same.rom", "same.rom", "--png", "o.png", "--scale", "64"}},
        bound_case{"diff_scale_65",
                   {"cgfont", "diff", "same.rom", "same.rom", "--png", "o.png", "--scale", "65"},
                   "cgfont: --scale: 65: not a whole number from 1 to 64"},
        bound_case{"rows_first", {"cgfont", "chart", "--png", "o.png", "--rows", "21"}},
        bound_case{"rows_last", {"cgfont", "chart", "--png", "o.png", "--rows", "7C"}},
        bound_case{"rows_all", {"cgfont", "chart", "--png", "o.png", "--rows", "21-7c,ank8,ank16"}},
        bound_case{"rows_before_the_first",
                   {"cgfont", "chart", "--png", "o.png", "--rows", "20"},
                   "cgfont: --rows: 20: rows are two hex digits, 21 to 7C, or ank8 or ank16"},
        bound_case{"rows_past_the_last",
                   {"cgfont", "chart", "--png", "o.png", "--rows", "7D"},
                   "cgfont: --rows: 7D: rows are two hex digits, 21 to 7C, or ank8 or ank16"},
        bound_case{"rows_range_past_the_last",
                   {"cgfont", "chart", "--png", "o.png", "--rows", "21-7D"},
                   "cgfont: --rows: 21-7D: rows are two hex digits, 21 to 7C, or ank8 or ank16"},
        bound_case{"rows_range_backwards",
                   {"cgfont", "chart", "--png", "o.png", "--rows", "22-21"},
                   "cgfont: --rows: 22-21: a range goes from low to high"},
        bound_case{"rows_empty",
                   {"cgfont", "chart", "--png", "o.png", "--rows", ""},
                   "cgfont: --rows: the list is empty"},
        bound_case{"rows_empty_after_equals",
                   {"cgfont", "chart", "--png", "o.png", "--rows="},
                   "cgfont: --rows: the list is empty"},
        bound_case{"rows_empty_item",
                   {"cgfont", "chart", "--png", "o.png", "--rows", "21,"},
                   "cgfont: --rows: 21,: an item of the list is empty"}),
    [](const auto &test) { return std::string(test.param.what); });

// A chart at --scale 64 is 64 times as wide and as high as at 1.
TEST_F(cgview_and_cgfont, scales_a_chart_by_each_pixel) {
  // Run without --scale, so the comparison below also holds the default to 1.
  ASSERT_EQ(run({"cgfont", "chart", "--png", "1.png", "--rows", "21"}).status, 0);
  ASSERT_EQ(run({"cgfont", "chart", "--png", "64.png", "--rows", "21", "--scale", "64"}).status, 0);
  const png_size one = read_png_size(dir / "1.png");
  // The parentheses around png_size{...} keep its comma from splitting the macro's arguments.
  EXPECT_EQ(read_png_size(dir / "64.png"), (png_size{one.width * 64, one.height * 64}));
}

// 8 lines of 256 glyphs 16 dots wide and high at --scale 64: 262144 x 8192
// pixels, 2^31, the most a picture may have.
TEST_F(cgview_and_cgfont, draws_a_picture_of_the_most_pixels_and_refuses_one_past_it) {
  // 256 glyphs of 16 dots fill a line of 4096 exactly, and 4096 * 64 = 262144 pixels across. The 8
  // lines of 16 dots give 8 * 16 * 64 = 8192 down.
  const std::string most = repeated(glyph(16, 8), 8 * 256);
  file("most", most);
  // The extra glyph finds the eighth line full and starts a ninth, only 8 dots high: 8192 + 8 * 64
  // = 8704 pixels.
  file("past", most + glyph(8, 4));
  // Holds everything but the file name, which must come last: the second run swaps it through
  // argv.back().
  const std::vector<std::string> view{"cgview", "--png",   "o.png", "--width",
                                      "4096",   "--scale", "64"};
  std::vector<std::string> argv = view;
  argv.push_back("most");
  const program_result taken = run(argv);
  EXPECT_EQ(taken.status, 0) << taken.err;
  EXPECT_EQ(read_png_size(dir / "o.png"), (png_size{262144, 8192}));
  // The first run's picture has to go, or the check at the end would find it and blame the refused
  // run.
  fs::remove(dir / "o.png");
  argv.back() = "past";
  const program_result refused = run(argv);
  EXPECT_EQ(refused.status, 1);
  // The full text is compared, so neither a usage nor a second message may follow. No larger
  // --width is suggested, as it already stands at its maximum of 4096.
  EXPECT_EQ(refused.err, "cgview: the picture would be at least 262144 x 8704 pixels, more than "
                         "the 2147483648 in all that a picture may have; a smaller --scale or "
                         "less input makes it fit\n");
  EXPECT_FALSE(fs::exists(dir / "o.png"));
}

// 25000 glyphs 8 dots high, a line each at --width 8, at --scale 5: 1000000
// pixels high, the most PNG readers take.
TEST_F(cgview_and_cgfont, draws_a_picture_as_high_as_png_readers_take_and_refuses_one_past_it) {
  // Each line is one glyph 8 dots high, so 25000 * 8 * 5 = 1000000 pixels down and 8 * 5 = 40
  // across. That is 40 million pixels in all, far below 2^31, so only the limit on height can
  // refuse the next size.
  const std::string most = repeated(glyph(8, 4), 25000);
  file("most", most);
  file("past", most + glyph(8, 4));
  const program_result taken =
      run({"cgview", "--png", "o.png", "--width", "8", "--scale", "5", "most"});
  EXPECT_EQ(taken.status, 0) << taken.err;
  EXPECT_EQ(read_png_size(dir / "o.png"), (png_size{40, 1000000}));
  // Removed so that the last check sees only what the refused run leaves.
  fs::remove(dir / "o.png");
  const program_result refused =
      run({"cgview", "--png", "o.png", "--width", "8", "--scale", "5", "past"});
  EXPECT_EQ(refused.status, 1);
  // One more line adds 8 * 5 = 40 pixels of height. Here the message does offer a larger --width,
  // since longer lines mean fewer of them.
  EXPECT_EQ(refused.err, "cgview: the picture would be at least 40 x 1000040 pixels, more than "
                         "the 1000000 across or down that PNG readers take; a larger --width (now "
                         "8, at most 4096), a smaller --scale or less input makes it fit\n");
  EXPECT_FALSE(fs::exists(dir / "o.png"));
}

// The whole chart at --scale 64 is past the most pixels in all; it is refused
// with its size before anything is written.
TEST_F(cgview_and_cgfont, refuses_a_chart_past_the_most_pixels_with_its_size) {
  // Leaving out --rows asks for the whole chart.
  const program_result r = run({"cgfont", "chart", "--png", "o.png", "--scale", "64"});
  EXPECT_EQ(r.status, 2);
  unsigned long long width = 0, height = 0;
  char rest[160] = {};
  // The size is parsed, not spelled out, so the test does not depend on the chart's layout. 159
  // leaves room in rest for the terminating zero, and [^\n] stops at the end of the first line.
  // All three conversions must succeed, or the checks below would run on zeros.
  ASSERT_EQ(std::sscanf(r.err.c_str(), "cgfont: o.png: the picture would be %llu x %llu %159[^\n]",
                        &width, &height, rest),
            3)
      << r.err;
  EXPECT_STREQ(rest, "pixels, more than the 2147483648 in all that a picture may have; a smaller "
                     "--scale makes it fit")
      << r.err;
  // Both sides divide by 64 only if the message gives the size after scaling.
  EXPECT_EQ(width % 64, 0u);
  EXPECT_EQ(height % 64, 0u);
  // The product is taken in unsigned long long, as it is past what a signed 32-bit number holds.
  // Exactly 2^31 would still be allowed, so the comparison is strict.
  EXPECT_GT(width * height, 1ull << 31);
  EXPECT_FALSE(fs::exists(dir / "o.png"));
}

// At most 128 pixels per byte of text at --scale 1: an 8x16 glyph for a
// one-byte character, 16x16 for a two-byte one. Drawn at --width 4096, the
// whole of a 10 MB text fits within both limits.
TEST(picture_limits, hold_the_whole_of_a_10_mb_text_at_scale_1) {
  // 10485760 bytes. At 128 pixels each they fill 1342177280 pixels, below 2^31, and at 4096 across
  // that is 327680 down, below 1000000. Two-byte characters come to the same: 16 * 16 / 2 = 128.
  const std::size_t bytes = 10 << 20;
  // The result of check_png_size counts as false when the size is accepted.
  EXPECT_FALSE(check_png_size(4096, bytes * 128 / 4096));
}

// The reader on a command of its own, whose long names share beginnings.
struct reader_case {
  const char *what;
  std::vector<std::string> arguments;
  // Options appear in the order they were given, and operands in brackets after all of them,
  // wherever they were typed.
  std::string read; // each option taken, then the operands, or the usage error
};

// Needs no folder and runs no program: it calls read_command_line directly.
class command_line_reader : public testing::TestWithParam<reader_case> {};

// Each rule's function appends to read as its option is taken, so the text records which functions
// ran, in what order and with which values.
TEST_P(command_line_reader, takes_options_and_operands_in_any_order) {
  std::string read;
  // The number of parameters of each function sets how many values its option takes: none, one or
  // two. A letter of 0 means the option has no short form, and a null name that it has only the
  // letter. The functions hold read by reference, so it must outlive the rules. "base" and "bdf"
  // share only their "b", so "--ba" is enough to choose one while "--b" is refused.
  const std::vector<option_rule> rules = {
      {"base", 0, [&](const char *value) { read += "base=" + std::string(value) + " "; }},
      {"bdf", 0, [&](const char *value) { read += "bdf=" + std::string(value) + " "; }},
      {"fontx2", 0,
       [&](const char *half, const char *full) {
         read += "fontx2=" + std::string(half) + "," + full + " ";
       }},
      {"quiet", 'q', [&] { read += "quiet "; }},
      {nullptr, 'o', [&](const char *value) { read += "o=" + std::string(value) + " "; }}};
  // The first string stands in the program's place, as in main's argv, and is not read as an
  // operand.
  std::vector<std::string> strings{"test"};
  strings.insert(strings.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  // The pointers lead into strings, so they are taken only after it has its final size; a later
  // insertion could move the text and leave them dangling.
  std::vector<char *> argv;
  for (std::string &s : strings)
    argv.push_back(s.data());
  // Ends the array as main's argv ends. The count passed below comes from strings and so leaves
  // this null out.
  argv.push_back(nullptr);
  // The last argument is the command's name as messages give it: "-z: not an option of test".
  const command_line line =
      read_command_line(static_cast<int>(strings.size()), argv.data(), rules, "test");
  if (line.error.empty())
    for (const char *operand : line.operands)
      read += std::string("[") + operand + "] ";
  // On an error only the message is compared; what was read before it does not count. In
  // letter_twice the first "-q" may already have added "quiet ", yet the case expects just the
  // message.
  EXPECT_EQ(line.error.empty() ? read : line.error, GetParam().read);
}

// "-qo x" is two options in one word: q takes no value, and o takes the next argument. "--fo=h f"
// takes its first value after the equals sign and its second from the next argument. A lone "-"
// serves as a value or as an operand, but "--" between the two values of --fontx2 is refused like
// any option. A repeated letter is reported by its long name.
INSTANTIATE_TEST_SUITE_P(
    cases, command_line_reader,
    testing::Values(
        reader_case{"operands_around_options",
                    {"a", "--bdf", "f", "b", "-qo", "x", "c"},
                    "bdf=f quiet o=x [a] [b] [c] "},
        reader_case{"name_cut_short", {"--fo=h", "f", "--ba", "b"}, "fontx2=h,f base=b "},
        reader_case{"name_that_begins_two", {"--b", "x"}, "--b: could be --base or --bdf"},
        reader_case{"dash_alone_is_an_operand", {"-", "--fontx2", "-", "-"}, "fontx2=-,- [-] "},
        reader_case{
            "dash_dash_ends_the_options", {"--quiet", "--", "--bdf", "-q"}, "quiet [--bdf] [-q] "},
        reader_case{"letter_unknown", {"-z"}, "-z: not an option of test"},
        reader_case{"letter_twice", {"-q", "-q"}, "--quiet: given twice"},
        reader_case{"second_value_an_option",
                    {"--fontx2", "h", "--quiet"},
                    "--fontx2: --quiet: an option, not a value"},
        reader_case{"second_value_after_dash_dash",
                    {"--fontx2", "h", "--", "f"},
                    "--fontx2: --: an option, not a value"}),
    [](const auto &test) { return std::string(test.param.what); });

} // namespace
