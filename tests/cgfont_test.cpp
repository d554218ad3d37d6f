// cgfont's chart and diff, its command line and its refusals.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "cgfont/chart.h"
#include "font/cell_table.h"
#include "font/character_generator.h"
#include "font/font_rom.h"
#include "font/little_endian.h"
#include "support/cgfont_support.h"

namespace {

using cgfont_chart = cgfont_folder;
using cgfont_diff = cgfont_folder;
using cgfont_command_line = cgfont_folder;

// Every cell of every set, in the chart's pixels: ink exactly where the
// character generator serves a dot for that code.
TEST_F(cgfont_chart, holds_each_cells_pattern_at_its_place) {
  const program_result r = cgfont({"chart", "crafted.rom", "--png", "chart.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const png_pixels png = read_png_pixels(dir / "chart.png", PNG_FORMAT_RGB);
  ASSERT_GT(png.width, 0u);
  const std::vector<cell_set> sets = all_sets();
  const font_image image = image_of(crafted);
  std::size_t wrong = 0;
  for (const cell_set set : sets)
    for (const std::uint16_t code : codes_of(set)) {
      const cell_dots p = cell_dots_of(image, code);
      const chart_point at = pattern_place(sets, code);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const bool ink = x < p.width && y < p.height && has_dot(p, x, y);
          if (png.black(at.x + x, at.y + y) != ink && wrong++ < 5)
            ADD_FAILURE() << std::hex << "cell " << code << " dot " << x << "," << y;
        }
    }
  EXPECT_EQ(wrong, 0u);
}

TEST_F(cgfont_chart, picks_the_rows_asked_for_and_scales) {
  ASSERT_EQ(cgfont({"chart", "crafted.rom", "--rows", "2d,ank16", "--png", "c.png", "--scale", "3"})
                .status,
            0);
  const png_pixels png = read_png_pixels(dir / "c.png", PNG_FORMAT_RGB);
  const std::vector<cell_set> sets{ank16_set, 0x2D00};
  const chart_point last = pattern_place(sets, 0x2D7E);
  ASSERT_GT(png.height, 3 * (last.y + 16));
  const cell_dots p = cell_dots_of(image_of(crafted), 0x2D7E);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(png.black(3 * (last.x + x) + 2, 3 * (last.y + y) + 1), has_dot(p, x, y));
  // The same image as a BMP gives the same chart of the sets a BMP holds.
  file("crafted.bmp", font_bitmap_of(crafted.data()));
  ASSERT_EQ(cgfont({"chart", "crafted.bmp", "--rows", "2d,ank16", "--png", "b.png", "--scale", "3"})
                .status,
            0);
  EXPECT_EQ(read_all(dir / "b.png"), read_all(dir / "c.png"));
}

// A chart of any font that convert reads: FONTX2 files and a BDF font
// (told by its STARTFONT line) draw the cells they hold as the dump does;
// the cells a BDF font does not hold are blank.
TEST_F(cgfont_chart, draws_every_format_that_convert_reads) {
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "f.bdf", "--to", "bdf"}).status, 0);
  ASSERT_EQ(
      cgfont({"convert", "crafted.rom", "-o", "F.FNT", "--half", "H.FNT", "--to", "fontx2"}).status,
      0);
  ASSERT_EQ(cgfont({"chart", "crafted.rom", "--rows", "30,ank16", "--png", "rom.png"}).status, 0);
  const program_result bdf = cgfont({"chart", "f.bdf", "--rows", "30", "--png", "bdf.png"});
  ASSERT_EQ(bdf.status, 0) << bdf.err;
  EXPECT_NE(bdf.err.find(" left blank\n"), std::string::npos) << bdf.err;
  ASSERT_EQ(cgfont({"chart", "crafted.rom", "--rows", "30", "--png", "row.png"}).status, 0);
  EXPECT_EQ(read_all(dir / "bdf.png"), read_all(dir / "row.png"));
  const program_result fontx2 =
      cgfont({"chart", "--fontx2", "H.FNT", "F.FNT", "--rows", "30,ank16", "--png", "fx.png"});
  ASSERT_EQ(fontx2.status, 0) << fontx2.err;
  EXPECT_EQ(read_all(dir / "fx.png"), read_all(dir / "rom.png"));
  EXPECT_EQ(cgfont({"diff", "crafted.rom", "f.bdf", "--rows", "30"}).out, "0 cells differ\n");

  file("a.bdf", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -2\nSTARTPROPERTIES 4\nFONT_ASCENT 14\n"
                "FONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
                "ENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\n"
                "BBX 8 1 0 5\nBITMAP\nFF\nENDCHAR\nENDFONT\n");
  const program_result one = cgfont({"chart", "a.bdf", "--rows", "ank16", "--png", "a.png"});
  ASSERT_EQ(one.status, 0) << one.err;
  // Its A goes into the 8x16 set and into the half-width row 29h.
  EXPECT_EQ(one.err.substr(0, one.err.find(',')), "cgfont: a.bdf: 2 cells from the font");
  EXPECT_TRUE(one.err.ends_with(" left blank\n")) << one.err;
  const png_pixels png = read_png_pixels(dir / "a.png", PNG_FORMAT_RGB);
  const std::vector<cell_set> sets{ank16_set};
  for (const std::uint16_t code : {0x8041, 0x8042})
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(png.black(pattern_place(sets, code).x + x, pattern_place(sets, code).y + y),
                  code == 0x8041 && y == 14 - 6)
            << std::hex << code << " " << x << "," << y;
}

// The built-in image: a cell left empty where the machine holds nothing is
// grey; the space, a blank glyph of a character, stays white, and so do the
// cells of JIS X 0208-1983's additions (7421h 堯), which the 1978 ROM leaves
// blank, and the user-defined characters that no program has defined.
TEST_F(cgfont_chart, marks_empty_cells_apart_from_blank_glyphs) {
  ASSERT_EQ(cgfont({"chart", "--rows", "ank16,74,76", "--png", "c.png"}).status, 0);
  const png_pixels png = read_png_pixels(dir / "c.png", PNG_FORMAT_RGB);
  const std::vector<cell_set> sets{ank16_set, 0x7400, 0x7600};
  const auto colour_at = [&](std::uint16_t code) {
    const chart_point at = pattern_place(sets, code);
    return png.at(at.x + 4, at.y + 4);
  };
  const std::array<unsigned char, 3> white{0xFF, 0xFF, 0xFF};
  for (const std::uint16_t code : {0x8020, 0x7421, 0x7426, 0x7621, 0x767E})
    EXPECT_EQ(colour_at(code), white) << std::hex << code;
  EXPECT_NE(colour_at(0x807F), white);
  EXPECT_EQ(colour_at(0x807F), colour_at(0x7427));
  EXPECT_FALSE(png.black(pattern_place(sets, 0x807F).x + 4, pattern_place(sets, 0x807F).y + 4));
}

// Changes that the character generator shows, and two that it does not: the
// right half of a half-width cell and a row's column 20h, counted apart.
TEST_F(cgfont_diff, names_exactly_the_cells_that_differ) {
  std::vector<unsigned char> changed = crafted;
  const std::size_t kanji = font_rom_cell_offset(0x30, 0x33);
  changed[kanji + 3] = static_cast<unsigned char>(~changed[kanji + 3]);
  changed[font_rom_ank16_offset + 0x41 * 16 + 15] ^= 0x81;
  changed[font_rom_ank8_offset + 0xA1 * 8] ^= 0x01;
  changed[font_rom_cell_offset(0x2A, 0x31) + 16 + 4] ^= 0xFF; // right half: not served
  changed[font_rom_cell_offset(0x2A, 0x32) + 4] ^= 0x10;
  changed[font_rom_cell_offset(0x45, 0x20)] ^= 0xFF; // not a code
  file("changed.rom", std::string(changed.begin(), changed.end()));
  const program_result r = cgfont({"diff", "crafted.rom", "changed.rom", "--png", "d.png"});
  EXPECT_EQ(r.status, 1) << r.err;
  const auto bits = [](unsigned byte) { return std::to_string(std::popcount(byte & 0xFFu)); };
  const unsigned k = crafted[kanji + 3], a16 = crafted[font_rom_ank16_offset + 0x41 * 16 + 15];
  const unsigned a8 = crafted[font_rom_ank8_offset + 0xA1 * 8];
  const unsigned h = crafted[font_rom_cell_offset(0x2A, 0x32) + 4];
  const auto counts = [&](unsigned a, unsigned flip) {
    return bits(a & flip) + " " + bits(~a & flip);
  };
  const std::string expected =
      "00A1h A1h \xEF\xBD\xA1 " + counts(a8, 0x01) + "\n" + "8041h 41h A " + counts(a16, 0x81) +
      "\n" + "2A32h 85B0h \xEF\xBD\xB2 " + counts(h, 0x10) + "\n" + "3033h 88B1h \xE9\xB0\xBA " +
      counts(k, 0xFF) + "\n" + "4 cells differ\n" + "2 bytes differ outside the served cells\n";
  EXPECT_EQ(r.out, expected);
  // Three lines of heading, one line for each cell, and one for the bytes
  // outside them; 3033h's line shows dots only in A and only in B, each in
  // its own colour, and none of them is black.
  const png_pixels png = read_png_pixels(dir / "d.png", PNG_FORMAT_RGB);
  EXPECT_EQ(png.height, (3u + 4 + 1) * 20);
  std::map<std::array<unsigned char, 3>, int> colours;
  for (std::size_t y = 6 * 20; y < 7 * 20; ++y)
    for (std::size_t x = png.width / 2; x < png.width; ++x)
      ++colours[png.at(x, y)];
  EXPECT_EQ(colours.size(), 5u); // paper, grid, ink, only in A, only in B
}

// --rows compares those sets alone; the bytes outside the served cells are
// then not compared, and the listing has no line for them.
TEST_F(cgfont_diff, compares_the_rows_asked_for_alone) {
  std::vector<unsigned char> changed = crafted;
  changed[font_rom_cell_offset(0x30, 0x33) + 3] ^= 0x01;
  changed[font_rom_cell_offset(0x31, 0x21) + 3] ^= 0x01;
  changed[font_rom_ank16_offset + 0x41 * 16 + 15] ^= 0x01;
  changed[font_rom_cell_offset(0x45, 0x20)] ^= 0xFF; // not a code
  file("changed.rom", std::string(changed.begin(), changed.end()));
  const program_result r = cgfont({"diff", "crafted.rom", "changed.rom", "--rows", "ank16,31"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.substr(0, 6), "8041h ");
  EXPECT_NE(r.out.find("\n3121h "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("3033h"), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.ends_with("\n2 cells differ\n")) << r.out;
}

// A font read through a pipe, told by its first bytes, which are read
// before its format is known: a dump, a BMP, one whose pixels begin past
// more bytes than a dump has, a BDF font, each compared as its file is.
TEST_F(cgfont_diff, reads_a_font_through_a_pipe_as_its_file) {
  const std::string bitmap = font_bitmap_of(crafted.data());
  file("crafted.bmp", bitmap);
  const std::size_t pixels = read_little_endian(
      {reinterpret_cast<const unsigned char *>(bitmap.data()), bitmap.size()}, 10, 4);
  const std::size_t gap = font_rom_size + 1000;
  std::string gapped = bitmap.substr(0, pixels) + std::string(gap, '\xA5') + bitmap.substr(pixels);
  for (int i = 0; i < 4; ++i)
    gapped[10 + i] = static_cast<char>((pixels + gap) >> 8 * i);
  file("gapped.bmp", gapped);
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "crafted.bdf", "--to", "bdf"}).status, 0);
  for (const std::string name : {"crafted.rom", "crafted.bmp", "gapped.bmp", "crafted.bdf"}) {
    const program_result named = cgfont({"diff", "crafted.rom", name});
    ASSERT_EQ(named.status, 0) << name << named.err;
    const program_result piped = run_program({CGFONT_BINARY, "diff", "crafted.rom", "/dev/stdin"},
                                             {.input = read_all(dir / name), .dir = dir.string()});
    EXPECT_EQ(piped.status, 0) << name;
    EXPECT_EQ(piped.out, named.out) << name;
    std::string err = named.err;
    for (std::size_t at; (at = err.find(name)) != std::string::npos;)
      err.replace(at, name.size(), "/dev/stdin");
    EXPECT_EQ(piped.err, err) << name;
  }
}

TEST_F(cgfont_diff, finds_nothing_between_an_image_and_itself) {
  const program_result same = cgfont({"diff", "crafted.rom", "crafted.rom"});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "0 cells differ\n0 bytes differ outside the served cells\n");
  EXPECT_EQ(same.err, "");
  // A BMP holds no 8x8 set: that set is left out, and said.
  const std::string bitmap = font_bitmap_of(crafted.data());
  file("crafted.bmp", bitmap);
  const program_result bmp = cgfont({"diff", "crafted.rom", "crafted.bmp"});
  EXPECT_EQ(bmp.status, 0);
  EXPECT_EQ(bmp.out, "0 cells differ\n0 bytes differ outside the served cells\n");
  EXPECT_EQ(bmp.err, "cgfont: crafted.bmp: holds no 8x8 set: the 8x8 patterns are not compared\n");
}

// The same files refused with the same words as cgdots, and cgfont's own.
TEST_F(cgfont_command_line, refuses_what_cgdots_refuses_in_the_same_words) {
  file("short.rom", std::string(1000, 'x'));
  bitmap_header four_bits;
  four_bits.bits_per_pixel = 4;
  file("four.bmp", font_bitmap_of(crafted.data(), four_bits));
  for (const char *name : {"short.rom", "four.bmp", "missing.rom"}) {
    const program_result cgdots = run_program(
        {CGDOTS_BINARY},
        {.input = "A", .env = {std::string("CGDOTS_FONT_IMAGE=") + name}, .dir = dir.string()});
    const program_result r = cgfont({"chart", name, "--png", "c.png"});
    EXPECT_EQ(r.status, 2) << name;
    ASSERT_EQ(cgdots.err.rfind("cgdots: ", 0), 0u) << cgdots.err;
    EXPECT_EQ(r.err, "cgfont: " + cgdots.err.substr(8)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "c.png"));
  }
}

TEST_F(cgfont_command_line, takes_usage_errors_with_status_2_and_a_usage_line) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"show"},
      {"chart"},
      {"chart", "a.rom", "b.rom", "--png", "c.png"},
      {"chart", "--png", "c.png", "--rows", "7D"},
      {"chart", "--png", "c.png", "--rows", "30-21"},
      {"chart", "--png", "c.png", "--scale", "0"},
      {"chart", "--png"},
      {"diff", "crafted.rom"},
      {"diff", "crafted.rom", "crafted.rom", "--fontx2", "a", "b"},
      {"diff", "--fontx2", "a", "b"},
      {"diff", "crafted.rom", "crafted.rom", "--rows", "7D"},
      {"chart", "crafted.rom", "--fontx2", "a", "b", "--png", "c.png"},
      {"convert", "-o", "x.rom"},
      {"convert", "-o", "x.rom", "--to", "otf"},
      {"convert", "-o", "x.ttf", "--to", "ttf", "--8x8"},
      {"convert", "-o", "x.rom", "--to", "rom", "--8x8"},
      {"convert", "crafted.rom", "--fontx2", "a", "b", "-o", "x", "--to", "bdf"},
      {"convert", "-o", "x.rom", "--to", "rom", "--half", "h.fnt"},
      {"convert", "-o", "x.fnt", "--to", "fontx2", "--half", "x.fnt"},
      {"convert", "-o", "x.rom", "--to", "rom", "--name", "Mine"},
      {"convert", "-o", "x.fnt", "--to", "fontx2", "--name", "NINE LONG"},
      {"convert", "-o", "x.bdf", "--to", "bdf", "--name", "PC-98"},
  };
  for (const auto &args : cases) {
    const program_result r = cgfont(args);
    std::string shown;
    for (const std::string &a : args)
      shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_NE(r.err.find("\nusage: cgfont chart"), std::string::npos) << shown << r.err;
    EXPECT_EQ(r.out, "") << shown;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "x.rom"));
}

// An output that cannot be written: its reason, status 2, nothing left.
TEST_F(cgfont_command_line, says_why_an_output_cannot_be_written) {
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"convert", "-o", "no/such/x.bdf", "--to", "bdf"},
        {"chart", "--rows", "21", "--png", "no/such/x.png"},
        {"diff", "crafted.rom", "crafted.rom", "--png", "no/such/x.png"}}) {
    const program_result r = cgfont(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.err.rfind("cgfont: no/such/x.", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST(cgfont_cell_table, names_the_first_line_that_is_not_a_table_line) {
  cell_characters cells;
  EXPECT_FALSE(read_cell_table("# a comment\n\n3033  U+9C3A \xE9\xB0\xBA\n8041  U+0041\n", cells));
  EXPECT_EQ(cells[0x3033], U'\u9C3A');
  EXPECT_EQ(cells[0x8041], U'A');
  EXPECT_EQ(cells[0x8042], 0u);
  for (const char *bad : {"303  U+9C3A", "3033 9C3A", "3033  U+9C3", "3033  U+9C3AX", "3033",
                          "3033  U+110000", " 3033  U+9C3A"})
    EXPECT_STREQ(read_cell_table(std::string("# table\n") + bad + "\n", cells).why,
                 "line 2 is not a table line")
        << bad;
}

// What fonts/cells.txt says, cell by cell, for cells that catch a wrong table.
TEST(cgfont_cell_table, holds_the_machines_characters) {
  const std::vector<std::pair<std::uint16_t, char32_t>> cells = {
      {0x3033, U'鰺'},
      {0x724D, U'鯵'},
      {0x2D21, U'①'},
      {0x2D40, U'㍉'},
      {0x7921, U'纊'},
      {0x2A31, U'ｱ'},
      {0x80B1, U'ｱ'},
      {0x2B24, U'─'},
      {0x2C24, U'─'},
      {0x805C, U'¥'},
      {0x00FC, U'\\'},
      {0x2121, U'　'},
      {0x4B6A, U'槇'},
      {0x2A66, U'ガ'},
      {0x0001, U'␁'},
      // What JIS X 0208-1983 added, which later machines hold.
      {0x224F, U'∀'},
      {0x224D, U'⇒'},
      {0x2276, U'♪'},
      {0x227E, U'◯'},
      {0x2821, U'─'},
      {0x2840, U'╂'},
      {0x7421, U'堯'},
      {0x7426, U'熙'}};
  for (const auto &[code, c] : cells)
    EXPECT_EQ(held_character(code), c) << std::hex << code;
  for (const std::uint16_t empty :
       {0x0000, 0x807F, 0x222F, 0x2239, 0x2841, 0x7427, 0x2B21, 0x7621, 0x777E})
    EXPECT_EQ(held_character(empty), 0u) << std::hex << empty;
}

} // namespace

namespace {

// The README's examples, as written there, in a folder with a dump and a BMP
// of those names.
TEST_F(cgfont_command_line, runs_the_readmes_examples_as_written) {
  std::istringstream readme(read_all(CGDOTS_README));
  std::vector<std::string> examples;
  bool in_section = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("## ", 0) == 0)
      in_section = line.find("cgfont") != std::string::npos;
    else if (in_section && line.rfind("    ", 0) == 0)
      examples.push_back(line.substr(4));
  }
  ASSERT_EQ(examples.size(), 10u);
  for (const char *tool : {"bdftopcf", "fonttosfnt"})
    if (!has_program(tool))
      GTEST_SKIP() << tool << " is not installed (Debian: xfonts-utils)";
  file("FONT.ROM", std::string(crafted.begin(), crafted.end()));
  file("FREECG98.BMP", font_bitmap_of(cgdots_font_image));
  const std::string path =
      std::filesystem::path(CGFONT_BINARY).parent_path().string() + ":" + std::getenv("PATH");
  for (const std::string &example : examples) {
    const program_result r =
        run_program({"/bin/sh", "-c", example}, {.env = {"PATH=" + path}, .dir = dir.string()});
    // The dump and the free font differ; the BDF made of the dump does not.
    const bool differ = example.rfind("cgfont diff FONT.ROM FREECG98.BMP", 0) == 0;
    EXPECT_EQ(r.status, differ ? 1 : 0) << example << "\n" << r.err;
  }
  for (const char *made : {"row13.png", "differences.png", "pc98.bdf", "pc98.pcf", "pc98.otb",
                           "edited.rom", "PC98.FNT", "PC98H.FNT", "pc98.ttf", "pc98.woff2"})
    EXPECT_TRUE(std::filesystem::exists(dir / made)) << made;
  // The BDF read back onto the dump it was made of gives that dump.
  EXPECT_TRUE(read_all(dir / "edited.rom") == read_all(dir / "FONT.ROM"));
}

} // namespace

namespace {

// The table and the built-in image agree: every cell that shows a glyph holds
// a character, and the cells that hold one but are blank are the spaces, the
// 13 kanji that no free font of the image has, and the 77 cells of JIS X
// 0208-1983's additions, which the 1978 ROM leaves blank.
TEST(cgfont_cell_table, names_every_cell_the_built_in_image_draws) {
  const font_image image = builtin_font_image();
  std::vector<std::uint16_t> blank_but_held;
  for (const cell_set set : all_sets())
    for (const std::uint16_t code : codes_of(set)) {
      const bool blank = is_blank(cell_dots_of(image, code));
      EXPECT_TRUE(blank || held_character(code)) << std::hex << code;
      if (blank && held_character(code))
        blank_but_held.push_back(code);
    }
  std::size_t spaces = 0, kanji = 0, added_1983 = 0;
  for (const std::uint16_t code : blank_but_held) {
    const char32_t c = held_character(code);
    spaces += c == U' ' || c == U'\u3000';
    kanji += code >> 8 >= 0x79 && c >= 0x4E00;
    added_1983 += code >> 8 == 0x22 || code >> 8 == 0x28 || code >> 8 == 0x74;
  }
  EXPECT_EQ(spaces, 3u); // 0020h, 8020h and 2121h
  EXPECT_EQ(kanji, 13u);
  EXPECT_EQ(added_1983, 39u + 32u + 6u);
  EXPECT_EQ(blank_but_held.size(), spaces + kanji + added_1983);
}

} // namespace
