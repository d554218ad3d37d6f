// cgfont convert: a dump to a BMP and back, FONTX2 files read as a machine's
// font, and the BDF font read back through FreeType and taken by X11's tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>

#include "font/character_generator.h"
#include "font/character_set.h"
#include "font/font_rom.h"
#include "support/cgfont_support.h"
#include "support/freetype_font.h"
#include "support/test_names.h"

namespace {

using cgfont_convert = cgfont_folder;

const std::vector<unsigned char> builtin(cgdots_font_image, cgdots_font_image + font_rom_size);

bool same_8x8_set(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b) {
  return std::equal(a.begin(), a.begin() + font_rom_ank16_offset, b.begin());
}

// All but the 8x8 set comes back byte for byte; the BMP has no place for it.
TEST_F(cgfont_convert, takes_a_dump_to_a_bmp_and_back) {
  const program_result to_bmp = cgfont({"convert", "crafted.rom", "-o", "c.bmp", "--to", "bmp"});
  ASSERT_EQ(to_bmp.status, 0) << to_bmp.err;
  EXPECT_EQ(to_bmp.err, "cgfont: c.bmp: a BMP holds no 8x8 set: the 8x8 patterns are left out\n");
  const program_result back = cgfont({"convert", "c.bmp", "-o", "back.rom", "--to", "rom"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.err, "cgfont: c.bmp: holds no 8x8 set: back.rom has the built-in image's\n");
  const std::vector<unsigned char> dump = bytes_of("back.rom");
  ASSERT_EQ(dump.size(), font_rom_size);
  EXPECT_TRUE(std::equal(dump.begin() + font_rom_ank16_offset, dump.end(),
                         crafted.begin() + font_rom_ank16_offset));
  EXPECT_TRUE(same_8x8_set(dump, builtin));
  // The BMP the emulators read, as the tests' own writer makes it.
  font_image read;
  EXPECT_TRUE(load_font_image((dir / "c.bmp").c_str(), read, builtin_font_image()));
  EXPECT_EQ(font_bitmap_of(crafted.data()).substr(62), read_all(dir / "c.bmp").substr(62));
}

// A BDF font named as the image is read as --bdf reads it, onto the
// built-in image, also through a pipe: the font of a dump gives back every
// cell of it but the 8x8 set, which a font 16 dots high lacks.
TEST_F(cgfont_convert, takes_a_bdf_font_named_as_its_image_as_bdf_does) {
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "c.bdf", "--to", "bdf"}).status, 0);
  const program_result by_option =
      cgfont({"convert", "--bdf", "c.bdf", "-o", "a.rom", "--to", "rom"});
  ASSERT_EQ(by_option.status, 0) << by_option.err;
  const program_result named = cgfont({"convert", "c.bdf", "-o", "b.rom", "--to", "rom"});
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.err, by_option.err);
  EXPECT_TRUE(bytes_of("b.rom") == bytes_of("a.rom"));
  const auto but_the_8x8_set = [&](const std::string &name) {
    return cgfont({"diff", "crafted.rom", name, "--rows", "ank16,21-7C"}).out;
  };
  EXPECT_EQ(but_the_8x8_set("b.rom"), "0 cells differ\n");
  const program_result piped =
      run_program({CGFONT_BINARY, "convert", "/dev/stdin", "-o", "p.rom", "--to", "rom"},
                  {.input = read_all(dir / "c.bdf"), .dir = dir.string()});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(but_the_8x8_set("p.rom"), "0 cells differ\n");
}

// FONTX2 files of the crafted image's patterns: a one-byte file of the 8x16
// set and a two-byte file of blocks of Shift_JIS codes, one a lead byte,
// with the codes that are not pairs (7Fh) inside the blocks.
std::string fontx2_header(int width, int flag) {
  std::string h = "FONTX2TESTFONT";
  h += static_cast<char>(width);
  h += static_cast<char>(16);
  h += static_cast<char>(flag);
  return h;
}

std::string half_fontx2(const std::vector<unsigned char> &image) {
  return fontx2_header(8, 0) +
         std::string(image.begin() + font_rom_ank16_offset, image.begin() + font_rom_kanji_offset);
}

std::string full_fontx2(const std::vector<unsigned char> &image) {
  std::vector<unsigned> leads;
  for (unsigned lead = 0x81; lead <= 0xEE; ++lead)
    if (is_lead_byte(lead))
      leads.push_back(lead);
  std::string file = fontx2_header(16, 1) + static_cast<char>(leads.size());
  for (const unsigned lead : leads)
    for (const unsigned code : {lead << 8 | 0x40, lead << 8 | 0xFC}) {
      file += static_cast<char>(code & 0xFF);
      file += static_cast<char>(code >> 8);
    }
  for (const unsigned lead : leads)
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      const unsigned jis = sjis_to_jis(lead << 8 | trail);
      for (unsigned r = 0; r < 16; ++r)
        for (unsigned half = 0; half < 2; ++half)
          file += jis ? static_cast<char>(
                            image[font_rom_cell_offset(jis >> 8, jis & 0xFF) + 16 * half + r])
                      : '\x55';
    }
  return file;
}

TEST_F(cgfont_convert, reads_fontx2_files_into_the_machines_cells) {
  file("HALF.FNT", half_fontx2(crafted));
  file("FULL.FNT", full_fontx2(crafted));
  const program_result r =
      cgfont({"convert", "--fontx2", "HALF.FNT", "FULL.FNT", "-o", "m.rom", "--to", "rom"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The 7Fh of each lead byte's block is not a second byte.
  EXPECT_EQ(r.err, "cgfont: HALF.FNT: 256 one-byte patterns placed\n"
                   "cgfont: FULL.FNT: 8648 cells placed; 46 codes passed over: 46 not Shift_JIS\n"
                   "cgfont: HALF.FNT and FULL.FNT: holds no 8x8 set: m.rom has the built-in "
                   "image's\n");
  const std::vector<unsigned char> dump = bytes_of("m.rom");
  ASSERT_EQ(dump.size(), font_rom_size);
  EXPECT_TRUE(same_8x8_set(dump, builtin));
  EXPECT_TRUE(std::equal(dump.begin() + font_rom_ank16_offset, dump.begin() + font_rom_kanji_offset,
                         crafted.begin() + font_rom_ank16_offset));
  std::size_t wrong = 0;
  for (unsigned row = font_rom_first_row; row <= font_rom_last_row; ++row)
    for (unsigned column = 0x21; column <= 0x7E; ++column) {
      const std::size_t at = font_rom_cell_offset(row, column);
      if (std::memcmp(&dump[at], &crafted[at], 32) != 0 && wrong++ < 5)
        ADD_FAILURE() << std::hex << "cell " << (row << 8 | column);
    }
  EXPECT_EQ(wrong, 0u);
}

TEST_F(cgfont_convert, refuses_fontx2_files_with_their_reason) {
  std::string backwards = fontx2_header(16, 1) + '\x01' + std::string("\xFC\x81\x40\x81", 4);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"FONTX1" + half_fontx2(crafted).substr(6), "not a FONTX2 file (no \"FONTX2\" header)"},
      {fontx2_header(8, 2) + std::string(4096, '\0'),
       "FONTX2: code flag 2: only 0 (one-byte) and 1 (Shift_JIS) are taken"},
      {full_fontx2(crafted),
       "FONTX2: a two-byte file where a one-byte (half-width) file is wanted"},
      {fontx2_header(8, 0).replace(15, 1, "\x08") + std::string(2048, '\0'),
       "FONTX2: 8x8 dots: a one-byte file here is 8x16"},
      {half_fontx2(crafted).substr(0, 1000), "FONTX2: patterns end past the file"},
      {half_fontx2(crafted).substr(0, 17 + 4095), "FONTX2: patterns end past the file"},
  };
  file("FULL.FNT", full_fontx2(crafted));
  for (const auto &[bytes, why] : cases) {
    file("HALF.FNT", bytes);
    const program_result r =
        cgfont({"convert", "--fontx2", "HALF.FNT", "FULL.FNT", "-o", "m.rom", "--to", "rom"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "cgfont: HALF.FNT: " + why + "\n");
    // The same bytes through a pipe, whose size is not known before the end.
    const program_result piped = run_program({CGFONT_BINARY, "convert", "--fontx2", "/dev/stdin",
                                              "FULL.FNT", "-o", "m.rom", "--to", "rom"},
                                             {.input = bytes, .dir = dir.string()});
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.err, "cgfont: /dev/stdin: " + why + "\n");
  }
  file("HALF.FNT", half_fontx2(crafted));
  file("FULL.FNT", backwards);
  const program_result r =
      cgfont({"convert", "--fontx2", "HALF.FNT", "FULL.FNT", "-o", "m.rom", "--to", "rom"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "cgfont: HALF.FNT: 256 one-byte patterns placed\n"
                   "cgfont: FULL.FNT: FONTX2: block 1 runs backwards (81FCh-8140h)\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "m.rom"));
}

// A two-byte FONTX2 file of the blocks given, the pattern of its Nth code
// (from 1, in the file's order) all bytes N; patterns cuts its patterns to
// that many bytes.
std::string two_byte_fontx2(const std::vector<std::pair<unsigned, unsigned>> &blocks,
                            std::size_t patterns = std::string::npos) {
  std::string file = fontx2_header(16, 1) + static_cast<char>(blocks.size());
  std::string dots;
  for (const auto &[first, last] : blocks) {
    for (const unsigned code : {first, last}) {
      file += static_cast<char>(code & 0xFF);
      file += static_cast<char>(code >> 8);
    }
    for (unsigned code = first; code <= last; ++code)
      dots += std::string(32, static_cast<char>(dots.size() / 32 + 1));
  }
  return file + dots.substr(0, patterns);
}

struct fontx2_case {
  const char *what;
  std::string full;   // the two-byte file
  std::string report; // what cgfont says of it, after "cgfont: NAME: "
  // Where the run succeeds: each Shift_JIS code placed, with its pattern's byte.
  std::vector<std::pair<unsigned, int>> cells = {};
};

class fontx2_file : public cgfont_folder,
                    public testing::WithParamInterface<std::tuple<fontx2_case, bool>> {};

TEST_P(fontx2_file, says_what_it_placed_and_passed_over) {
  const auto &[c, through_a_pipe] = GetParam();
  file("HALF.FNT", half_fontx2(crafted));
  file("FULL.FNT", c.full);
  const std::string name = through_a_pipe ? "/dev/stdin" : "FULL.FNT";
  const program_result r = run_program(
      {CGFONT_BINARY, "convert", "--fontx2", "HALF.FNT", name, "-o", "m.rom", "--to", "rom"},
      {.input = through_a_pipe ? c.full : "", .dir = dir.string()});
  const std::string half = "cgfont: HALF.FNT: 256 one-byte patterns placed\n";
  const std::string said = "cgfont: " + name + ": " + c.report + "\n";
  if (c.cells.empty()) {
    EXPECT_EQ(r.err, half + said);
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "m.rom"));
    return;
  }
  EXPECT_EQ(r.err, half + said + "cgfont: HALF.FNT and " + name +
                       ": holds no 8x8 set: m.rom has the built-in image's\n");
  ASSERT_EQ(r.status, 0);
  const std::vector<unsigned char> dump = bytes_of("m.rom");
  ASSERT_EQ(dump.size(), font_rom_size);
  std::size_t inked = 0;
  for (std::size_t at = font_rom_kanji_offset; at < font_rom_size; ++at)
    inked += dump[at] != 0;
  EXPECT_EQ(inked, 32 * c.cells.size()) << "bytes of ink in the cells";
  for (const auto &[code, pattern] : c.cells) {
    const unsigned jis = sjis_to_jis(static_cast<std::uint16_t>(code));
    const std::size_t at = font_rom_cell_offset(jis >> 8, jis & 0xFF);
    EXPECT_TRUE(
        std::all_of(&dump[at], &dump[at + 32], [ink = pattern](auto b) { return b == ink; }))
        << std::hex << code << "h: not pattern " << pattern;
  }
}

INSTANTIATE_TEST_SUITE_P(
    files, fontx2_file,
    testing::Combine(
        testing::Values(
            fontx2_case{
                "one code", two_byte_fontx2({{0x8140, 0x8140}}), "1 cell placed", {{0x8140, 1}}},
            // A driver looks a code up in the first block that holds it.
            fontx2_case{"two overlapping blocks",
                        two_byte_fontx2({{0x8140, 0x8141}, {0x8141, 0x8142}}),
                        "3 cells placed; 1 code passed over: 1 in an earlier block too (the "
                        "earlier pattern is kept)",
                        {{0x8140, 1}, {0x8141, 2}, {0x8142, 4}}},
            fontx2_case{"codes with no JIS code",
                        two_byte_fontx2({{0xF040, 0xF041}, {0xFA40, 0xFA40}, {0x8140, 0x8140}}),
                        "1 cell placed; 3 codes passed over: 2 under lead bytes F0h-F9h "
                        "(user-defined, no JIS code), 1 under lead bytes FAh-FCh (IBM "
                        "extensions, no JIS code)",
                        {{0x8140, 4}}},
            fontx2_case{"codes outside the dump and outside Shift_JIS",
                        two_byte_fontx2({{0xEF40, 0xEF40}, {0x817F, 0x8180}}),
                        "1 cell placed; 2 codes passed over: 1 not Shift_JIS, 1 in JIS rows "
                        "7Dh-7Eh (not in a dump)",
                        {{0x8180, 3}}},
            fontx2_case{"no blocks", two_byte_fontx2({}), "FONTX2: no blocks of codes"},
            fontx2_case{"codes that place no cell", two_byte_fontx2({{0xF040, 0xF041}}),
                        "FONTX2: places no cell; 2 codes passed over: 2 under lead bytes "
                        "F0h-F9h (user-defined, no JIS code)"},
            fontx2_case{"patterns cut short", two_byte_fontx2({{0x8140, 0x8141}}, 63),
                        "FONTX2: patterns end past the file"},
            fontx2_case{"a table of blocks cut short",
                        two_byte_fontx2({{0x8140, 0x8141}, {0x8240, 0x8241}}).substr(0, 17 + 1 + 6),
                        "FONTX2: the table of blocks ends past the file"}),
        testing::Bool()),
    [](const auto &test) {
      return test_name(std::get<0>(test.param).what) +
             (std::get<1>(test.param) ? "_through_a_pipe" : "_from_a_file");
    });

// The run of cgfont with args under a bound on its memory, so that a reader
// that held a file without end fails soon instead of filling the machine's
// memory. The sanitizers' runtime needs more address space than any limit on
// it, and bounds the memory itself.
program_result run_with_bounded_memory(const std::vector<std::string> &args,
                                       const std::string &dir) {
#ifdef __SANITIZE_ADDRESS__
  const char *asan = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> argv{CGFONT_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(
      argv, {.env = {std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":hard_rss_limit_mb=1000"},
             .dir = dir});
#else
  std::vector<std::string> argv{"sh", "-c", "ulimit -v 1000000 && exec \"$@\"", "sh",
                                CGFONT_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, {.dir = dir});
#endif
}

// A FONTX2 file read as the format lays it out, apart from cgfont's reader:
// "FONTX2", the name in 8 bytes, width, height, the code flag; then 256
// patterns, or a count of blocks of Shift_JIS codes (first and last,
// little-endian) and the patterns of their codes in turn, each row
// (width + 7) / 8 bytes.
struct fontx2_contents {
  std::string magic, name;
  unsigned width = 0, height = 0, flag = 0;
  std::map<unsigned, std::string> patterns; // by byte, or by Shift_JIS pair
  std::size_t left_over = 0;                // bytes past the last pattern
};

fontx2_contents contents_of(const std::string &file) {
  fontx2_contents f;
  f.magic = file.substr(0, 6);
  f.name = file.substr(6, 8);
  f.width = static_cast<unsigned char>(file.at(14));
  f.height = static_cast<unsigned char>(file.at(15));
  f.flag = static_cast<unsigned char>(file.at(16));
  const std::size_t size = (f.width + 7) / 8 * f.height;
  std::size_t at = 17;
  std::vector<std::pair<unsigned, unsigned>> blocks;
  if (f.flag == 0) {
    blocks.push_back({0, 255});
  } else {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(file.at(i)); };
    const unsigned count = byte(at++);
    for (unsigned b = 0; b < count; ++b, at += 4)
      blocks.push_back({byte(at) | byte(at + 1) << 8, byte(at + 2) | byte(at + 3) << 8});
  }
  for (const auto &[first, last] : blocks)
    for (unsigned code = first; code <= last; ++code, at += size)
      f.patterns[code] = file.substr(at, size);
  f.left_over = file.size() - std::min(at, file.size());
  return f;
}

// The FONTX2 pair of an image holds every 8x16 pattern and every 16x16 cell
// of the dump at its Shift_JIS code, nothing else, and reads back to the
// same cells; its name is --name's, padded with spaces.
TEST_F(cgfont_convert, writes_fontx2_files_that_a_reader_of_the_format_takes_back) {
  const program_result r = cgfont({"convert", "crafted.rom", "--to", "fontx2", "-o", "FULL.FNT",
                                   "--half", "HALF.FNT", "--name", "CRAFTED"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "cgfont: FULL.FNT: a FONTX2 file holds no 8x8 set: the 8x8 patterns are left out\n");
  const fontx2_contents half = contents_of(read_all(dir / "HALF.FNT"));
  EXPECT_EQ(half.magic + half.name, "FONTX2CRAFTED ");
  EXPECT_EQ(std::tie(half.width, half.height, half.flag), std::make_tuple(8u, 16u, 0u));
  EXPECT_EQ(half.left_over, 0u);
  for (unsigned code = 0; code < 256; ++code)
    EXPECT_EQ(half.patterns.at(code),
              std::string(crafted.begin() + font_rom_ank16_offset + 16 * code,
                          crafted.begin() + font_rom_ank16_offset + 16 * (code + 1)))
        << code;

  const fontx2_contents full = contents_of(read_all(dir / "FULL.FNT"));
  EXPECT_EQ(full.magic + full.name, "FONTX2CRAFTED ");
  EXPECT_EQ(std::tie(full.width, full.height, full.flag), std::make_tuple(16u, 16u, 1u));
  EXPECT_EQ(full.left_over, 0u);
  std::size_t cells = 0;
  for (unsigned row = font_rom_first_row; row <= font_rom_last_row; ++row)
    for (unsigned column = 0x21; column <= 0x7E; ++column, ++cells) {
      const unsigned code = row << 8 | column;
      const cell_dots dots = cell_dots_of(image_of(crafted), static_cast<std::uint16_t>(code));
      std::string expected;
      for (int y = 0; y < 16; ++y) {
        expected += static_cast<char>(dots.rows[y] >> 8);
        expected += static_cast<char>(dots.rows[y] & 0xFF);
      }
      const auto found = full.patterns.find(jis_to_sjis_pair(code));
      ASSERT_NE(found, full.patterns.end()) << std::hex << code;
      EXPECT_EQ(found->second, expected) << std::hex << code;
    }
  EXPECT_EQ(full.patterns.size(), cells);

  const program_result back = cgfont({"diff", "crafted.rom", "--fontx2", "HALF.FNT", "FULL.FNT"});
  EXPECT_EQ(back.out, "0 cells differ\n");
  EXPECT_EQ(back.status, 0) << back.err;

  // Without --half, the two-byte file alone, named PC98.
  std::filesystem::remove(dir / "HALF.FNT");
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "--to", "fontx2", "-o", "FULL.FNT"}).status, 0);
  EXPECT_EQ(contents_of(read_all(dir / "FULL.FNT")).name, "PC98    ");
  EXPECT_FALSE(std::filesystem::exists(dir / "HALF.FNT"));
}

// Refused by its header, before anything past it is read: a file of zeros
// without end in the place of either file, and a sparse file of 4 GiB whose
// header says it has no blocks.
TEST_F(cgfont_convert, refuses_an_endless_or_empty_fontx2_file_by_its_header) {
  file("HALF.FNT", half_fontx2(crafted));
  file("FULL.FNT", full_fontx2(crafted));
  {
    std::ofstream sparse(dir / "SPARSE.FNT", std::ios::binary);
    sparse << two_byte_fontx2({});
    sparse.seekp((std::streamoff{1} << 32) - 1);
    sparse << '\0';
  }
  const std::string half_placed = "cgfont: HALF.FNT: 256 one-byte patterns placed\n";
  const std::string not_fontx2 = ": not a FONTX2 file (no \"FONTX2\" header)\n";
  struct endless_case {
    std::string half, full, err;
  };
  for (const endless_case &c : {
           endless_case{"/dev/zero", "FULL.FNT", "cgfont: /dev/zero" + not_fontx2},
           endless_case{"HALF.FNT", "/dev/zero", half_placed + "cgfont: /dev/zero" + not_fontx2},
           endless_case{"HALF.FNT", "SPARSE.FNT",
                        half_placed + "cgfont: SPARSE.FNT: FONTX2: no blocks of codes\n"},
       }) {
    const program_result r = run_with_bounded_memory(
        {"convert", "--fontx2", c.half, c.full, "-o", "z.rom", "--to", "rom"}, dir.string());
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 2);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "z.rom"));
}

// The glyph FreeType reads from a BDF font for c, as a pattern.
std::optional<cell_dots> glyph_of(const freetype_font &font, char32_t c) {
  const FT_GlyphSlot slot = font.render(c);
  if (!slot)
    return std::nullopt;
  const FT_Bitmap &b = slot->bitmap;
  cell_dots p;
  p.width = static_cast<int>(slot->advance.x >> 6);
  p.height = static_cast<int>(b.rows);
  for (int y = 0; y < static_cast<int>(b.rows); ++y)
    for (int x = 0; x < static_cast<int>(b.width); ++x)
      if (inked(b, x, y))
        p.rows[y] |= static_cast<std::uint16_t>(0x8000 >> x);
  return p;
}

// Characters that a wrong table or a wrong choice between two forms gets
// wrong: 3033h is 鰺 in the 1978 order, NEC's row 13, the IBM extension,
// a half-width katakana and box pieces that the machine may hold four times
// (the crafted image inks row 28h, which comes before NEC's row 2Ch).
TEST_F(cgfont_convert, writes_a_bdf_font_that_freetype_reads_cell_by_cell) {
  const font_image image = image_of(crafted);
  for (const bool wide : {false, true}) {
    const program_result r = convert_crafted("f.bdf", "bdf", wide);
    ASSERT_EQ(r.status, 0) << r.err;
    freetype_font font((dir / "f.bdf").string());
    ASSERT_NE(font.face, nullptr);
    const std::vector<std::pair<char32_t, std::uint16_t>> cells = {
        {U'鰺', 0x3033},
        {U'鯵', 0x724D},
        {U'①', 0x2D21},
        {U'㍉', 0x2D40},
        {U'纊', 0x7921},
        {U'ｱ', 0x80B1},
        {U'ガ', 0x252C},
        {U'A', 0x8041},
        {U'Ａ', 0x2341},
        {U'─', static_cast<std::uint16_t>(wide ? 0x2821 : 0x8095)},
        {U'━', static_cast<std::uint16_t>(wide ? 0x282C : 0x2B25)}};
    for (const auto &[c, code] : cells) {
      const auto glyph = glyph_of(font, c);
      ASSERT_TRUE(glyph) << std::hex << static_cast<unsigned>(c);
      EXPECT_EQ(shown(*glyph), shown(cell_dots_of(image, code)))
          << std::hex << static_cast<unsigned>(c) << " from " << code;
    }
    EXPECT_FALSE(glyph_of(font, U'\u0100')); // nothing the machine does not hold
  }
}

TEST_F(cgfont_convert, writes_the_8x8_set_alone) {
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "e.bdf", "--to", "bdf", "--8x8"}).status, 0);
  freetype_font font((dir / "e.bdf").string());
  ASSERT_NE(font.face, nullptr);
  for (const auto &[c, code] : std::vector<std::pair<char32_t, std::uint16_t>>{
           {U'A', 0x0041}, {U'ｱ', 0x00B1}, {U'─', 0x0095}, {U'¥', 0x005C}}) {
    const auto glyph = glyph_of(font, c);
    ASSERT_TRUE(glyph);
    EXPECT_EQ(shown(*glyph), shown(cell_dots_of(image_of(crafted), code)));
  }
}

// bdftopcf makes an X11 font of it, fonttosfnt an OpenType bitmap font.
TEST_F(cgfont_convert, makes_a_bdf_font_that_x11s_tools_take) {
  ASSERT_EQ(cgfont({"convert", "-o", "pc98.bdf", "--to", "bdf"}).status, 0);
  for (const char *tool : {"bdftopcf", "fonttosfnt"})
    if (!has_program(tool))
      GTEST_SKIP() << tool << " is not installed (Debian: xfonts-utils)";
  for (const auto &[tool, out] : {std::pair{"bdftopcf", "pc98.pcf"}, {"fonttosfnt", "pc98.otb"}}) {
    const program_result r = run_program(
        {"/bin/sh", "-c", std::string(tool) + " -o " + out + " pc98.bdf"}, {.dir = dir.string()});
    EXPECT_EQ(r.status, 0) << tool << ": " << r.err;
    EXPECT_GT(std::filesystem::file_size(dir / out), 100000u) << tool;
  }
}

} // namespace
