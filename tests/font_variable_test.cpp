// CGDOTS_FONT_IMAGE: the built program serving a font file of the user's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "font/character_generator.h"
#include "font/character_set.h"
#include "support/builtin_glyphs.h"
#include "support/bytes.h"
#include "support/crafted_font.h"
#include "support/glyph_text.h"
#include "support/reference.h"
#include "support/run_program.h"
#include "support/test_folder.h"
#include "support/test_names.h"

namespace {

using namespace std::string_literals;
using namespace std::chrono_literals;

const std::string not_a_font_image =
    "not a font image (a 288768-byte font-ROM dump or a 2048x2048 one-bit BMP)";

// Where two long outputs part, for a failure message that fits on a screen.
std::string first_difference(const std::string &a, const std::string &b) {
  const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at byte " + std::to_string(at);
}

class font_variable : public test_folder {
protected:
  // Runs cgdots in the test's folder with CGDOTS_FONT_IMAGE=setting and
  // input on standard input.
  program_result run(const std::string &setting, const std::string &input,
                     std::vector<std::string> env = {}) {
    env.push_back("CGDOTS_FONT_IMAGE=" + setting);
    return run_program({CGDOTS_BINARY}, {.input = input, .env = env, .dir = dir.string()});
  }
};

TEST_F(font_variable, serves_the_patterns_of_the_image_it_names) {
  std::vector<unsigned char> image(cgdots_font_image, cgdots_font_image + font_rom_size);
  const unsigned char a[8] = {0xFF, 0x00, 0xF0, 0x0F, 0xAA, 0x55, 0x81, 0x18};
  std::copy(a, a + 8, image.begin() + 0x41 * 8);
  // あ, JIS 2422h: its top half ink on the left, its bottom half on the right.
  unsigned char *kana = image.data() + font_rom_cell_offset(0x24, 0x22);
  std::fill(kana, kana + 32, 0x00);
  std::fill(kana, kana + 8, 0xFF);
  std::fill(kana + 24, kana + 32, 0x0F);
  // JIS 2941h, Shift_JIS 85h 60h, shows the left half of its cell only.
  unsigned char *halfwidth = image.data() + font_rom_cell_offset(0x29, 0x41);
  std::fill(halfwidth, halfwidth + 16, 0x3C);
  std::fill(halfwidth + 16, halfwidth + 32, 0xFF);
  file("my font.rom", as_text(image));

  const std::string glyph_a = "11111111\n11112222\n12121212\n10022001\n\n";
  const std::string glyph_kana = "3333333300000000\n"
                                 "3333333300000000\n"
                                 "3333333300000000\n"
                                 "3333333300000000\n"
                                 "0000000000003333\n"
                                 "0000000000003333\n"
                                 "0000000000003333\n"
                                 "0000000000003333\n"
                                 "\n";
  const std::string glyph_halfwidth = glyph_text("00333300", 8);

  // Each character twice: a pattern kept from its first time is the file's too.
  const program_result r = run("my font.rom", "A\x82\xA0\x85\x60"
                                              "BA\x82\xA0\x85\x60");
  EXPECT_EQ(r.out, glyph_a + glyph_kana + glyph_halfwidth + builtin_glyphs({0x42}) + glyph_a +
                       glyph_kana + glyph_halfwidth);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// Every one-byte character but CR and Ctrl-Z, which text mode takes, then
// every pair of a lead byte and a second byte.
std::string every_character() {
  std::string text;
  for (int byte = 0; byte < 256; ++byte)
    if (byte != '\r' && byte != 0x1A && !is_lead_byte(byte) && byte < 0xE0)
      text += static_cast<char>(byte);
  text += every_lead_byte_pair();
  return text;
}

TEST_F(font_variable, a_bitmap_serves_the_patterns_of_the_dump_it_was_made_from) {
  // A bitmap has no 8x8 set: the one-byte characters keep the built-in ones.
  std::vector<unsigned char> image = crafted_font_image();
  std::copy(cgdots_font_image, cgdots_font_image + font_rom_ank16_offset, image.begin());
  file("FONT.ROM", as_text(image));
  file("FONT.BMP", font_bitmap_of(image.data()));
  // The same look with the palette the other way round, and ink a 1 bit.
  file("WHITE.BMP", font_bitmap_of(image.data(), {.palette = {0xFFFFFF, 0x000000}}));
  const std::string text = every_character();

  const program_result dump = run("FONT.ROM", text);
  for (const char *name : {"FONT.BMP", "WHITE.BMP"}) {
    const program_result bitmap = run(name, text);
    EXPECT_TRUE(bitmap.out == dump.out) << name << ": " << first_difference(bitmap.out, dump.out);
    EXPECT_EQ(bitmap.err, "");
    EXPECT_EQ(bitmap.status, 0);
  }
  // And they are not the built-in image's.
  EXPECT_NE(dump.out, run("", text).out);
}

// A bitmap whose pixels start as far past its headers as is taken: the bytes
// between are passed over, not kept, from a sparse file and from a FIFO
// alike.
class bitmap_past_a_gap : public font_variable, public testing::WithParamInterface<bool> {};

TEST_P(bitmap_past_a_gap, is_served_without_holding_the_gap) {
  const bool from_a_fifo = GetParam();
  std::vector<unsigned char> image = crafted_font_image();
  std::copy(cgdots_font_image, cgdots_font_image + font_rom_ank16_offset, image.begin());
  file("FONT.ROM", as_text(image));
  const std::string bitmap = font_bitmap_of(image.data());
  const std::size_t headers = 14 + 40 + 8, gap = std::size_t{1} << 20;
  std::string front = bitmap.substr(0, headers);
  font_bitmap_detail::put(front, 10, static_cast<std::uint32_t>(headers + gap), 4);
  const std::string pixels = bitmap.substr(headers);
  const std::string path = (dir / "gap.bmp").string();
  std::thread writer;
  if (from_a_fifo) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    writer = std::thread([&] {
      std::ofstream out(path, std::ios::binary);
      out << front;
      const std::string zeros(1 << 20, '\0');
      for (std::size_t written = 0; written < gap && out; written += zeros.size())
        out << zeros;
      out << pixels;
    });
  } else {
    std::ofstream out(path, std::ios::binary);
    out << front;
    out.seekp(static_cast<std::streamoff>(headers + gap));
    out << pixels;
  }
  const std::string text = "A\x82\xA0\x88\x9F";
  const std::string expected = run("FONT.ROM", text).out;
  running_program program({CGDOTS_BINARY},
                          {.env = {"CGDOTS_FONT_IMAGE=gap.bmp"}, .dir = dir.string()});
  ASSERT_TRUE(program.put(text));
  // Standard input stays open: the glyphs come, and the program still runs.
  const std::string got = program.read_output(expected.size(), 60s);
  const long peak_kb = program.peak_rss_kb();
  if (writer.joinable())
    writer.join();
  const program_result end = program.wait();
  EXPECT_EQ(got, expected);
  EXPECT_EQ(end.err, "");
  EXPECT_EQ(end.status, 0);
  EXPECT_GT(peak_kb, 0);
  EXPECT_LT(peak_kb, 32 * 1024) << "kB at the most";
}

INSTANTIATE_TEST_SUITE_P(files, bitmap_past_a_gap, testing::Bool(), [](const auto &test) {
  return std::string(test.param ? "from_a_fifo" : "from_a_sparse_file");
});

// An image editor saves a one-bit BMP with a larger header (ImageMagick: 108
// bytes) and may order its palette as it likes.
TEST_F(font_variable, a_bitmap_saved_by_imagemagick_serves_the_same_patterns) {
  std::vector<unsigned char> image = crafted_font_image();
  std::copy(cgdots_font_image, cgdots_font_image + font_rom_ank16_offset, image.begin());
  file("FONT.ROM", as_text(image));
  std::string bitmap = font_bitmap_of(image.data());
  font_bitmap_detail::put(bitmap, 2, static_cast<std::uint32_t>(bitmap.size()),
                          4); // ImageMagick asks
  file("FONT.BMP", bitmap);
  const program_result saved = run_program(
      {CGDOTS_IMAGEMAGICK, "FONT.BMP", "-type", "bilevel", "SAVED.BMP"}, {.dir = dir.string()});
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::string bytes = read_all(dir / "SAVED.BMP");
  ASSERT_GT(bytes.size(), 18u);
  const unsigned header = static_cast<unsigned char>(bytes[14]);
  EXPECT_TRUE(header == 108 || header == 124) << header << "-byte header";
  const std::string text = every_character();
  const program_result r = run("SAVED.BMP", text);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  const std::string expected = run("FONT.ROM", text).out;
  EXPECT_TRUE(r.out == expected) << first_difference(r.out, expected);
}

TEST_F(font_variable, set_empty_means_the_built_in_image) {
  const program_result r = run("", "A\x82\xA0");
  EXPECT_EQ(r.out, builtin_glyphs({0x41, 0x2422}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

enum class made { nothing, file, folder };

struct refused_case {
  const char *what;
  std::string name;   // the variable's value
  std::string reason; // what cgdots says of it
  made what_is_made = made::nothing;
  std::string bytes = {}; // the file's
  std::vector<std::string> env = {};
};

class refused_image : public font_variable, public testing::WithParamInterface<refused_case> {};

TEST_P(refused_image, stops_the_program_before_any_output) {
  const refused_case &c = GetParam();
  if (c.what_is_made == made::file)
    file(c.name, c.bytes);
  if (c.what_is_made == made::folder)
    std::filesystem::create_directory(dir / c.name);
  file("input", "A");
  const program_result r = run(c.name, "A", c.env);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "cgdots: " + c.name + ": " + c.reason + "\n");
  EXPECT_EQ(r.status, 1);
  if (c.what_is_made != made::file || !c.env.empty())
    return;
  // The same bytes through a pipe, which can neither seek nor tell its size;
  // the text comes from a file.
  const program_result piped =
      run_program({CGDOTS_BINARY, "input"},
                  {.input = c.bytes, .env = {"CGDOTS_FONT_IMAGE=/dev/stdin"}, .dir = dir.string()});
  EXPECT_EQ(piped.out, "");
  EXPECT_EQ(piped.err, "cgdots: /dev/stdin: " + c.reason + "\n");
  EXPECT_EQ(piped.status, 1);
}

const std::string dump_bytes = as_text(crafted_font_image());
const std::string bitmap_bytes = font_bitmap_of(crafted_font_image().data());

std::string with_pixels_at(std::string bitmap, std::uint32_t offset) {
  font_bitmap_detail::put(bitmap, 10, offset, 4);
  return bitmap;
}

INSTANTIATE_TEST_SUITE_P(
    files, refused_image,
    testing::Values(
        refused_case{"a short file", "short.rom", not_a_font_image + ": 288767 bytes", made::file,
                     dump_bytes.substr(1)},
        refused_case{"a long file", "long.rom", not_a_font_image + ": 288769 bytes, and no BMP",
                     made::file, dump_bytes + "\n"},
        refused_case{"an empty file", "empty.rom", not_a_font_image + ": 0 bytes", made::file, ""},
        refused_case{"a truncated bitmap", "cut.bmp", "BMP: pixels end past the file", made::file,
                     bitmap_bytes.substr(0, bitmap_bytes.size() - 1)},
        refused_case{"a bitmap of another size", "small.bmp",
                     "BMP: 1024x2048 dots: a font image is 2048x2048", made::file,
                     font_bitmap_of(crafted_font_image().data(), {.width = 1024})},
        refused_case{"a bitmap cut in its palette", "palette.bmp",
                     "BMP: the headers end past the file", made::file, bitmap_bytes.substr(0, 61)},
        refused_case{"a bitmap whose pixels begin at the last offset", "far.bmp",
                     "BMP: pixels begin 4294967233 bytes past the palette: at most 1048576 are "
                     "taken",
                     made::file, with_pixels_at(bitmap_bytes, 0xFFFFFFFF)},
        refused_case{"a bitmap whose pixels begin in its palette", "early.bmp",
                     "BMP: pixels begin within the headers", made::file,
                     with_pixels_at(bitmap_bytes, 61)},
        refused_case{
            "a bitmap of grey and white", "grey.bmp",
            "BMP: a palette of 808080h and FFFFFFh: a font bitmap's is black and white", made::file,
            font_bitmap_of(crafted_font_image().data(), {.palette = {0x808080, 0xFFFFFF}})},
        refused_case{"a bitmap of another depth", "deep.bmp",
                     "BMP: 8 bits per dot: only one-bit bitmaps are taken", made::file,
                     font_bitmap_of(crafted_font_image().data(), {.bits_per_pixel = 8})},
        refused_case{"a missing file", "missing.rom", "No such file or directory"},
        refused_case{"a directory", "fonts", "Is a directory", made::folder},
        refused_case{"a name under a file", "input/font.rom", "Not a directory"},
        // Reading a process's memory from address 0 fails, even for root.
        refused_case{"a file that cannot be read", "/proc/self/mem", "Input/output error"},
        refused_case{"a file whose reading fails part-way",
                     "font.rom",
                     "Input/output error",
                     made::file,
                     dump_bytes,
                     {"LD_PRELOAD=" CGDOTS_FAULT_SHIM, "CGDOTS_FAIL_NAME=font.rom",
                      "CGDOTS_FAIL_AFTER=100000", "ASAN_OPTIONS=verify_asan_link_order=0"}}),
    [](const auto &test) { return test_name(test.param.what); });

} // namespace
