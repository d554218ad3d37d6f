// cgfont's pictures read back from their PNG files: the labels of a chart,
// the heading and panels of a diff picture; the shape of the whole chart and
// a client that opens it; the bytes diff counts outside the served cells;
// a listing that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cgfont/chart.h"
#include "cgfont/diff.h"
#include "font/character_generator.h"
#include "font/font_rom.h"
#include "font/hex.h"
#include "support/cgfont_support.h"

namespace {

using colour_rgb = std::array<unsigned char, 3>;
constexpr colour_rgb black{0, 0, 0}, white{0xFF, 0xFF, 0xFF};
constexpr colour_rgb red{0xD0, 0x10, 0x10}, blue{0x10, 0x50, 0xE0}; // only in A, only in B

// The text of length characters at (x, y) of a picture drawn at scale, its
// dots in colour: each 8x16 block matched against the printable characters
// of the built-in 8x16 set ('?' for a block that is none of them).
std::string text_at(const png_pixels &png, point at, std::size_t length, std::size_t scale = 1,
                    colour_rgb colour = black) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char rows[16] = {};
    for (std::size_t r = 0; r < 16; ++r)
      for (std::size_t d = 0; d < 8; ++d)
        if (png.at(scale * (at.x + 8 * i + d), scale * (at.y + r)) == colour)
          rows[r] |= static_cast<unsigned char>(0x80 >> d);
    char found = '?';
    for (unsigned ch = 0x20; ch <= 0x7E && found == '?'; ++ch)
      if (std::equal(rows, rows + 16, cgdots_font_image + font_rom_ank16_offset + 16 * ch))
        found = static_cast<char>(ch);
    text += found;
  }
  return text;
}

using cgfont_chart_labels = cgfont_folder;
using cgfont_chart_sheet = cgfont_folder;
using cgfont_diff_picture = cgfont_folder;
using cgfont_diff_bytes = cgfont_folder;
using cgfont_listing = cgfont_folder;
using cgfont_diff_sheet = cgfont_folder;

// Each table's title (its row, ku and Shift_JIS codes), the low digits over
// its columns and the code of each line's first cell, at --scale 1 and 2.
TEST_F(cgfont_chart_labels, name_each_set_its_columns_and_its_lines) {
  const std::vector<std::pair<cell_set, std::string>> titles = {
      {ank8_set, "8x8 one-byte set, codes 00xxh"},
      {ank16_set, "8x16 one-byte set, codes 80xxh"},
      {0x2100, "JIS row 21h (ku 1)  Shift_JIS 8140h-819Eh"},
      {0x3000, "JIS row 30h (ku 16)  Shift_JIS 889Fh-88FCh"},
      {0x5F00, "JIS row 5Fh (ku 63)  Shift_JIS E040h-E09Eh"},
      {0x7C00, "JIS row 7Ch (ku 92)  Shift_JIS EE9Fh-EEFCh"},
  };
  for (const std::size_t scale : {1u, 2u}) {
    SCOPED_TRACE("--scale " + std::to_string(scale));
    ASSERT_EQ(
        cgfont({"chart", "crafted.rom", "--png", "c.png", "--scale", std::to_string(scale)}).status,
        0);
    const png_pixels png = read_png_pixels(dir / "c.png", PNG_FORMAT_RGB);
    const std::vector<cell_set> sets = all_sets();
    for (const auto &[set, title] : titles)
      EXPECT_EQ(text_at(png, labels_of(sets, set).title, title.size(), scale), title);
    for (const cell_set set : sets) {
      SCOPED_TRACE(hex(set, 4));
      const table_labels labels = labels_of(sets, set);
      if (!is_one_byte_code(set)) {
        const std::string row =
            "JIS row " + hex(set >> 8, 2) + "h (ku " + std::to_string((set >> 8) - 0x20) + ")  ";
        EXPECT_EQ(text_at(png, labels.title, row.size(), scale), row);
      }
      for (unsigned column = 0; column < 16; ++column)
        EXPECT_EQ(text_at(png, labels.column_digits[column], 1, scale), hex(column, 1));
      const unsigned first = is_one_byte_code(set) ? 0x00 : 0x20;
      ASSERT_EQ(labels.line_codes.size(), is_one_byte_code(set) ? 16u : 6u);
      for (std::size_t line = 0; line < labels.line_codes.size(); ++line)
        EXPECT_EQ(text_at(png, labels.line_codes[line], 5, scale),
                  hex(set | (first + 16 * static_cast<unsigned>(line)), 4) + " ");
    }
  }
}

// The whole chart is a sheet near 4:3 that ImageMagick opens with its
// default limits at --scale 2; a chart of one set is that set's table alone.
TEST_F(cgfont_chart_sheet, keeps_near_4_to_3_and_opens_in_imagemagick) {
  for (const char *rows : {"", "21-7C", "21-2F", "ank8,ank16,21-27"}) {
    SCOPED_TRACE(rows);
    std::vector<std::string> args{"chart", "--png", "c.png", "--scale", "2"};
    if (*rows) {
      args.push_back("--rows");
      args.push_back(rows);
    }
    ASSERT_EQ(cgfont(args).status, 0);
    const program_result r = run_program({CGDOTS_IMAGEMAGICK, "c.png", "-format", "%w %h", "info:"},
                                         {.dir = dir.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    unsigned width = 0, height = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%u %u", &width, &height), 2) << r.out;
    const double shape = static_cast<double>(width) / height;
    EXPECT_GT(shape, 1.1) << width << "x" << height;
    EXPECT_LT(shape, 1.6) << width << "x" << height;
  }
  for (const auto &[rows, size] :
       {std::pair{"30", std::pair{345u, 153u}}, std::pair{"ank16", std::pair{345u, 343u}}}) {
    ASSERT_EQ(cgfont({"chart", "--png", "c.png", "--rows", rows}).status, 0);
    const png_pixels png = read_png_pixels(dir / "c.png", PNG_FORMAT_RGB);
    EXPECT_EQ(png.width, size.first) << rows;
    EXPECT_EQ(png.height, size.second) << rows;
  }
}

// The cells that differ between the crafted image and a copy changed in a
// few of them, as diff draws them.
class cgfont_diff_picture_of_changes : public cgfont_folder {
protected:
  const std::vector<std::uint16_t> changed_codes = {0x00A1, 0x8020, 0x2230, 0x2A32, 0x3033};
  std::vector<unsigned char> changed = crafted;

  void SetUp() override {
    cgfont_folder::SetUp();
    changed[font_rom_ank8_offset + 0xA1 * 8] ^= 0x01;
    changed[font_rom_ank16_offset + 0x20 * 16 + 7] ^= 0x18;
    changed[font_rom_cell_offset(0x22, 0x30) + 20] ^= 0x81;
    changed[font_rom_cell_offset(0x2A, 0x32) + 4] ^= 0x10;
    changed[font_rom_cell_offset(0x30, 0x33) + 3] ^= 0xFF;
    file("changed.rom", std::string(changed.begin(), changed.end()));
  }
};

// A line's codes, the character (its pattern in the built-in image and its
// name, or "(none)"), then A, B and both: black where both have a dot, red
// where A alone has one, blue where B alone does; the heading names A and B.
TEST_F(cgfont_diff_picture_of_changes, draws_each_cell_in_its_panels_under_a_heading) {
  const program_result r = cgfont({"diff", "crafted.rom", "changed.rom", "--png", "d.png"});
  ASSERT_EQ(r.status, 1) << r.err;
  const png_pixels png = read_png_pixels(dir / "d.png", PNG_FORMAT_RGB);
  EXPECT_EQ(text_at(png, heading_place(0), 1, 1, red), "A");
  EXPECT_EQ(text_at(png, {heading_place(0).x + 16, heading_place(0).y}, 11), "crafted.rom");
  EXPECT_EQ(text_at(png, heading_place(1), 1, 1, blue), "B");
  EXPECT_EQ(text_at(png, {heading_place(1).x + 16, heading_place(1).y}, 11), "changed.rom");
  const font_image a = image_of(crafted), b = image_of(changed), builtin = builtin_font_image();
  const std::vector<std::pair<std::string, std::string>> labels = {{"00A1h A1h  ", "U+FF61"},
                                                                   {"8020h 20h  ", "U+0020"},
                                                                   {"2230h 81AEh", "(none)"},
                                                                   {"2A32h 85B0h", "U+FF72"},
                                                                   {"3033h 88B1h", "U+9C3A"}};
  ASSERT_EQ(png.height, (3 + changed_codes.size()) * 20);
  for (std::size_t line = 0; line < changed_codes.size(); ++line) {
    const std::uint16_t code = changed_codes[line];
    SCOPED_TRACE(hex(code, 4));
    const difference_places at = places_of_difference(line);
    const auto &[codes, name] = labels[line];
    EXPECT_EQ(text_at(png, at.codes, 11), codes);
    EXPECT_EQ(text_at(png, at.name, name.size()), name);
    const cell_dots in_a = cell_dots_of(a, code), in_b = cell_dots_of(b, code);
    const cell_dots character = cell_dots_of(builtin, code);
    std::size_t wrong = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool dot_a = x < in_a.width && y < in_a.height && has_dot(in_a, x, y);
        const bool dot_b = x < in_b.width && y < in_b.height && has_dot(in_b, x, y);
        const bool dot_c = code != 0x2230 && x < character.width && y < character.height &&
                           has_dot(character, x, y);
        const colour_rgb expected[4] = {dot_c ? black : white, dot_a ? black : white,
                                        dot_b ? black : white,
                                        dot_a && dot_b ? black
                                        : dot_a        ? red
                                        : dot_b        ? blue
                                                       : white};
        const point places[4] = {at.character, at.panels[0], at.panels[1], at.panels[2]};
        for (int panel = 0; panel < 4; ++panel)
          if (png.at(places[panel].x + x, places[panel].y + y) != expected[panel] && wrong++ < 5)
            ADD_FAILURE() << "panel " << panel << " dot " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0u);
  }
}

// The listing names the space and a cell that holds nothing apart from the
// hyphen-minus; the picture of an image against itself says that no cell
// differs, under names whose bytes the built-in set cannot draw shown as
// '?'.
TEST_F(cgfont_diff_picture_of_changes, marks_no_character_apart_from_every_character) {
  const program_result r = cgfont({"diff", "crafted.rom", "changed.rom"});
  std::istringstream lines(r.out);
  std::map<std::string, std::string> characters;
  for (std::string code, sjis, character; lines >> code >> sjis >> character;) {
    characters[code] = character;
    lines.ignore(100, '\n');
  }
  EXPECT_EQ(characters["8020h"], "U+0020");
  EXPECT_EQ(characters["2230h"], "(none)");
  EXPECT_EQ(characters["00A1h"], "\xEF\xBD\xA1");
  file("a\nb\xC3\xA9.rom", std::string(crafted.begin(), crafted.end()));
  ASSERT_EQ(cgfont({"diff", "crafted.rom", "a\nb\xC3\xA9.rom", "--png", "d.png"}).status, 0);
  const png_pixels png = read_png_pixels(dir / "d.png", PNG_FORMAT_RGB);
  EXPECT_EQ(png.height, 3u * 20);
  EXPECT_EQ(text_at(png, {heading_place(0).x + 16, heading_place(0).y}, 11), "crafted.rom");
  EXPECT_EQ(text_at(png, {heading_place(1).x + 16, heading_place(1).y}, 9), "a?b??.rom");
  EXPECT_EQ(text_at(png, heading_place(2), 16), "No cell differs.");
}

// A byte that no code serves, changed alone: no cell differs, and the
// listing ends with the byte, status 1.
TEST_F(cgfont_diff_bytes, counts_each_byte_no_code_serves) {
  const std::vector<std::pair<const char *, std::size_t>> places = {
      {"the right half of a half-width cell", font_rom_cell_offset(0x2A, 0x31) + 16 + 4},
      {"the last byte of row 2Bh's last right half", font_rom_cell_offset(0x2B, 0x7E) + 31},
      {"column 20h of row 21h", font_rom_cell_offset(0x21, 0x20)},
      {"column 7Fh of row 45h", font_rom_cell_offset(0x45, 0x7F) + 17},
      {"the dump's last byte, column 7Fh of row 7Ch", font_rom_size - 1},
  };
  for (const auto &[what, at] : places) {
    std::vector<unsigned char> changed = crafted;
    changed[at] ^= 0x40;
    file("changed.rom", std::string(changed.begin(), changed.end()));
    const program_result r = cgfont({"diff", "crafted.rom", "changed.rom", "--png", "d.png"});
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_EQ(r.out, "0 cells differ\n1 byte differs outside the served cells\n") << what;
    // The picture says so too, below the heading's "No cell differs."
    const png_pixels png = read_png_pixels(dir / "d.png", PNG_FORMAT_RGB);
    ASSERT_EQ(png.height, 4u * 20) << what;
    EXPECT_EQ(text_at(png, places_of_difference(0).codes, 39),
              "1 byte differs outside the served cells")
        << what;
  }
  // Bytes that are served are not counted again.
  std::vector<unsigned char> changed = crafted;
  for (const std::size_t at : {font_rom_cell_offset(0x2A, 0x31) + 15,
                               font_rom_cell_offset(0x30, 0x21) + 16, std::size_t{0}})
    changed[at] ^= 0x40;
  changed[font_rom_cell_offset(0x7C, 0x20) + 3] ^= 0x02;
  changed[font_rom_cell_offset(0x7C, 0x20) + 4] ^= 0x02;
  file("changed.rom", std::string(changed.begin(), changed.end()));
  const program_result r = cgfont({"diff", "crafted.rom", "changed.rom"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("\n3 cells differ\n2 bytes differ outside the served cells\n"),
            std::string::npos)
      << r.out;
}

// A diff whose listing would be taller than the chart of the sets compared
// is drawn as that chart below the heading, near its size and shape: each
// cell that differs on a marked ground, A's and B's dots over each other,
// the others as the chart draws A's. --scale 2 doubles it.
TEST_F(cgfont_diff_sheet, lays_a_large_diff_out_as_the_chart_with_each_cell_marked) {
  // Rows 30h and 31h inverted: 188 cells, each with dots in A alone and in B
  // alone, none in both.
  std::vector<unsigned char> changed = crafted;
  for (const unsigned row : {0x30u, 0x31u})
    for (unsigned column = 0x21; column <= 0x7E; ++column)
      for (std::size_t i = 0; i < 32; ++i)
        changed[font_rom_cell_offset(row, column) + i] ^= 0xFF;
  file("changed.rom", std::string(changed.begin(), changed.end()));
  constexpr colour_rgb marked{0xFF, 0xE8, 0x80};
  const font_image a = image_of(crafted);
  for (const auto &[rows, sets] :
       {std::pair{std::string(), all_sets()},
        std::pair{std::string("30-31"), std::vector<cell_set>{0x3000, 0x3100}}}) {
    SCOPED_TRACE(rows);
    for (const std::size_t scale : {1u, 2u}) {
      std::vector<std::string> args{"diff",  "crafted.rom", "changed.rom",        "--png",
                                    "d.png", "--scale",     std::to_string(scale)};
      if (!rows.empty())
        args.insert(args.end(), {"--rows", rows});
      const program_result r = cgfont(args);
      ASSERT_EQ(r.status, 1) << r.err;
      const png_pixels png = read_png_pixels(dir / "d.png", PNG_FORMAT_RGB);
      const point size = chart_size(sets);
      // The heading's last line is wider than a column of tables.
      EXPECT_EQ(png.width,
                scale * std::max<std::size_t>(size.x, 8 * std::string("188 cells differ, marked: "
                                                                      "A only, B only, both")
                                                              .size()));
      EXPECT_EQ(png.height, scale * (diff_sheet_top + size.y));
      EXPECT_EQ(text_at(png, heading_place(2), 26, scale), "188 cells differ, marked: ");
      for (const std::uint16_t code : {0x3021, 0x317E, 0x3221}) {
        const chart_point at = pattern_place(sets, code);
        if (code == 0x3221 && sets.size() == 2)
          continue;
        const auto colour = [&](std::size_t x, std::size_t y) {
          return png.at(scale * (at.x + x), scale * (diff_sheet_top + at.y + y));
        };
        const cell_dots dots = cell_dots_of(a, code);
        const bool differs = code != 0x3221;
        EXPECT_EQ(colour(16, 16) == marked, differs) << std::hex << code;
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x) {
            const colour_rgb expected = !differs              ? has_dot(dots, x, y) ? black : white
                                        : has_dot(dots, x, y) ? red
                                                              : blue;
            EXPECT_EQ(colour(static_cast<std::size_t>(x), static_cast<std::size_t>(y)), expected)
                << std::hex << code << " " << x << "," << y;
          }
      }
    }
  }
}

// A listing or a picture on a full disk: the reason, status 2.
TEST_F(cgfont_listing, that_cannot_be_written_is_a_failure_with_its_reason) {
  file("changed.rom", std::string(crafted.begin(), crafted.end() - 1) + "x");
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"diff", "crafted.rom", "changed.rom"},
        {"diff", "crafted.rom", "crafted.rom"},
        {"chart", "--rows", "21", "--png", "-"}}) {
    std::vector<std::string> argv{CGFONT_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const program_result r = run_program(argv, {.dir = dir.string(), .stdout_file = "/dev/full"});
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("cgfont: ", 0), 0u) << r.err;
  }
}

} // namespace
