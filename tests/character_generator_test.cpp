#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "font/character_generator.h"
#include "font/font_file.h"
#include "font/font_rom.h"
#include "platform/bios.h"
#include "support/bytes.h"
#include "support/crafted_font.h"
#include "support/test_names.h"

namespace {

using bytes = std::vector<unsigned char>;

const bytes &crafted() {
  static const bytes image = crafted_font_image();
  return image;
}

struct pattern {
  std::array<std::uint8_t, 64> record; // past the 34 bytes: must stay untouched
  std::size_t written;                 // bytes up to the last one written
};

// Reads code into a record filled with one byte, then another: a byte that
// differs from its filling in either was written.
pattern read_pattern(const unsigned char *image, std::uint16_t code) {
  pattern p{};
  std::array<std::uint8_t, 64> other;
  other.fill(0x5A);
  read_character_pattern(image, code, other.data());
  p.record.fill(0xA5);
  read_character_pattern(image, code, p.record.data());
  for (std::size_t i = 0; i < p.record.size(); ++i)
    if (p.record[i] != 0xA5 || other[i] != 0x5A)
      p.written = i + 1;
  return p;
}

std::string bits_of(const pattern &p) {
  return std::string(p.record.begin() + 2, p.record.begin() + static_cast<long>(p.written));
}

constexpr std::size_t cell(unsigned row, unsigned column) {
  return font_rom_cell_offset(row, column);
}

// The layout of a dump, as emulators read it: the one place where its
// numbers are written out apart from font_rom.h.
TEST(font_rom, is_laid_out_as_a_dump) {
  EXPECT_EQ(font_rom_ank8_offset, 0x0000u);
  EXPECT_EQ(font_rom_ank16_offset, 0x0800u);
  EXPECT_EQ(cell(0x21, 0x20), 0x1800u);
  EXPECT_EQ(cell(0x21, 0x21), 0x1820u);
  EXPECT_EQ(cell(0x22, 0x21), 0x2420u);
  EXPECT_EQ(cell(0x7C, 0x7E), 0x467C0u);
  EXPECT_EQ(font_rom_size, 288768u);
}
constexpr std::size_t blank = ~std::size_t{0};

struct range_case {
  const char *what;
  std::uint16_t code;
  std::uint8_t height, width;
  std::size_t from; // where in the image its bits are, or blank
};

// The bits a case expects from image: 8 or 16 bytes as they lie, or a 16x16
// cell's left and right halves taken a dot row at a time.
std::string expected_bits(const unsigned char *image, const range_case &c) {
  const std::size_t size = c.height * 8u * c.width;
  if (c.from == blank)
    return std::string(size, '\0');
  const char *at = reinterpret_cast<const char *>(image + c.from);
  if (c.width == 1)
    return std::string(at, size);
  std::string bits;
  for (int y = 0; y < 16; ++y)
    bits += {at[y], at[16 + y]};
  return bits;
}

class service_range : public testing::TestWithParam<range_case> {};

TEST_P(service_range, serves_its_range_from_the_image_in_the_record_layout) {
  const range_case &c = GetParam();
  for (const unsigned char *image : {cgdots_font_image, crafted().data()}) {
    SCOPED_TRACE(image == cgdots_font_image ? "the built-in image" : "a crafted image");
    const pattern p = read_pattern(image, c.code);
    EXPECT_EQ(p.record[0], c.height) << c.what;
    EXPECT_EQ(p.record[1], c.width) << c.what;
    EXPECT_EQ(p.written, 2u + c.height * 8u * c.width) << c.what;
    EXPECT_EQ(bits_of(p), expected_bits(image, c)) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    codes, service_range,
    testing::Values(range_case{"8x8 one-byte", 0x0041, 1, 1, 0x41 * 8},
                    range_case{"8x8 first one-byte", 0x0000, 1, 1, 0},
                    range_case{"8x8 last one-byte", 0x00FF, 1, 1, 0xFF * 8},
                    range_case{"8x16 one-byte", 0x8041, 2, 1, font_rom_ank16_offset + 0x41 * 16},
                    range_case{"8x16 first one-byte", 0x8000, 2, 1, font_rom_ank16_offset},
                    range_case{"8x16 last one-byte", 0x80FF, 2, 1,
                               font_rom_ank16_offset + 0xFF * 16},
                    range_case{"half-width row 29h", 0x2941, 2, 1, cell(0x29, 0x41)},
                    range_case{"half-width first cell", 0x2921, 2, 1, cell(0x29, 0x21)},
                    range_case{"half-width last cell", 0x2B7E, 2, 1, cell(0x2B, 0x7E)},
                    range_case{"JIS first cell", 0x2121, 2, 2, cell(0x21, 0x21)},
                    range_case{"JIS X 0208 kana", 0x2422, 2, 2, cell(0x24, 0x22)},
                    range_case{"row before the half-width rows", 0x287E, 2, 2, cell(0x28, 0x7E)},
                    range_case{"row after the half-width rows", 0x2C21, 2, 2, cell(0x2C, 0x21)},
                    range_case{"JIS X 0208 last kanji", 0x7426, 2, 2, cell(0x74, 0x26)},
                    range_case{"last cell of the image", 0x7C7E, 2, 2, cell(0x7C, 0x7E)},
                    range_case{"row 7Dh, not in the image", 0x7D21, 2, 2, blank},
                    range_case{"row 7Eh, not in the image", 0x7E7E, 2, 2, blank},
                    range_case{"low byte below 21h", 0x2420, 2, 2, blank},
                    range_case{"low byte above 7Eh", 0x247F, 2, 2, blank},
                    range_case{"half-width row, low byte 20h", 0x2920, 2, 2, blank},
                    range_case{"high byte 01h", 0x0141, 2, 2, blank},
                    range_case{"high byte 20h", 0x2021, 2, 2, blank},
                    range_case{"high byte 7Fh", 0x7F21, 2, 2, blank},
                    range_case{"high byte 81h", 0x8141, 2, 2, blank},
                    range_case{"high byte FFh", 0xFFFF, 2, 2, blank}),
    [](const auto &info) { return hex_name("code_", info.param.code); });

TEST(character_generator, answers_function_14h_only_and_returns_al) {
  std::array<std::uint8_t, 34> record;
  record.fill(0xA5);
  EXPECT_EQ(call_int18(0x13, 0x41, 0x0041, record.data()), 0x41);
  EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](auto b) { return b == 0xA5; }));
  EXPECT_EQ(call_int18(0x14, 0x22, 0x2422, record.data()), 0x22);
  EXPECT_EQ(record[0], 2);
  EXPECT_EQ(record[1], 2);
}

#if CGDOTS_COMMITTED_IMAGE
// What the committed image holds: the fonts it is made from draw every
// printable one-byte character, each its own way.
TEST(font_image, has_printable_one_byte_characters_that_are_drawn_and_distinct) {
  for (unsigned high : {0x00u, 0x80u}) {
    std::set<std::string> seen;
    for (unsigned code = 0x21; code <= 0xDF; ++code) {
      if (code > 0x7E && code < 0xA1)
        continue;
      const auto bits =
          bits_of(read_pattern(cgdots_font_image, static_cast<std::uint16_t>(high << 8 | code)));
      EXPECT_TRUE(std::any_of(bits.begin(), bits.end(), [](auto b) { return b != 0; }))
          << std::hex << (high << 8 | code) << " is blank";
      EXPECT_TRUE(seen.insert(bits).second)
          << std::hex << (high << 8 | code) << " looks like another character";
    }
  }
}
#endif

// A font file's bytes, as font_image_from_bytes() takes them.
std::span<const unsigned char> as_file(const std::string &text) {
  return {reinterpret_cast<const unsigned char *>(text.data()), text.size()};
}

TEST(user_font_file, a_dump_is_the_image_as_it_is) {
  bytes image(font_rom_size);
  bool has_ank8 = false;
  const failure failed = font_image_from_bytes(crafted(), image.data(), has_ank8);
  ASSERT_FALSE(failed) << failure_reason(failed);
  EXPECT_TRUE(has_ank8);
  EXPECT_TRUE(image == crafted());
}

TEST(user_font_file, a_bitmap_gives_its_8x16_and_16x16_patterns_and_leaves_the_8x8_set) {
  // The 8x8 set as it was, then the crafted image's patterns.
  bytes expected = crafted();
  std::fill(expected.begin(), expected.begin() + font_rom_ank16_offset, 0x5A);
  for (std::uint32_t info_size : {40u, 108u, 124u}) {
    const std::string bitmap = font_bitmap_of(crafted().data(), {.info_size = info_size});
    for (const std::string &file : {bitmap, bitmap + "more bytes after the pixels"}) {
      bytes image(font_rom_size, 0x5A);
      bool has_ank8 = true;
      const failure failed = font_image_from_bytes(as_file(file), image.data(), has_ank8);
      ASSERT_FALSE(failed) << info_size << ": " << failure_reason(failed);
      EXPECT_FALSE(has_ank8);
      EXPECT_TRUE(image == expected) << info_size;
    }
  }
}

struct refused_case {
  const char *what;
  std::string file;
  const char *why;
};

std::string with_pixel_offset(std::string bitmap, unsigned char offset) {
  bitmap.replace(10, 4, {static_cast<char>(offset), 0, 0, 0});
  return bitmap;
}

class refused_font_file : public testing::TestWithParam<refused_case> {};

TEST_P(refused_font_file, is_not_a_font_image) {
  bytes image(font_rom_size, 0x5A);
  bool has_ank8 = false;
  const failure failed = font_image_from_bytes(as_file(GetParam().file), image.data(), has_ank8);
  EXPECT_EQ(failed.error, 0);
  EXPECT_STREQ(failed.why, GetParam().why);
  EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](auto b) { return b == 0x5A; }));
}

const char *const neither =
    "not a font image (a 288768-byte font-ROM dump or a 2048x2048 one-bit BMP)";
const char *const past_the_end = "BMP: pixels end past the file";
const std::string dump = as_text(crafted());
const std::string bitmap = font_bitmap_of(crafted().data());

INSTANTIATE_TEST_SUITE_P(
    files, refused_font_file,
    testing::Values(
        refused_case{"empty", "", neither},
        refused_case{"a dump one byte short", dump.substr(1), neither},
        refused_case{"a dump one byte long", dump + '\0', neither},
        refused_case{"a bitmap one byte short", bitmap.substr(0, bitmap.size() - 1), past_the_end},
        refused_case{"a bitmap's headers only", bitmap.substr(0, 62), past_the_end},
        refused_case{"a bitmap cut in its headers", bitmap.substr(0, 30),
                     "BMP: the headers end past the file"},
        refused_case{"a bitmap 1024 wide", font_bitmap_of(crafted().data(), {.width = 1024}),
                     "BMP: 1024x2048 dots: a font image is 2048x2048"},
        refused_case{"a bitmap 1024 high", font_bitmap_of(crafted().data(), {.height = 1024}),
                     "BMP: 2048x1024 dots: a font image is 2048x2048"},
        refused_case{"a top-down bitmap", font_bitmap_of(crafted().data(), {.height = -2048}),
                     "BMP: top-down rows are not taken"},
        refused_case{"a bitmap of 8 bits a pixel",
                     font_bitmap_of(crafted().data(), {.bits_per_pixel = 8}),
                     "BMP: 8 bits a dot: only one-bit bitmaps are taken"},
        refused_case{"a bitmap of two planes", font_bitmap_of(crafted().data(), {.planes = 2}),
                     "BMP: 2 planes: only one is taken"},
        refused_case{"a compressed bitmap", font_bitmap_of(crafted().data(), {.compression = 1}),
                     "BMP: compressed pixels are not taken"},
        refused_case{"a bitmap with a version 2 header",
                     font_bitmap_of(crafted().data(), {.info_size = 12}),
                     "BMP: 12-byte header: only 40-, 108- and 124-byte headers are taken"},
        refused_case{"a bitmap whose pixels overlap its headers", with_pixel_offset(bitmap, 0),
                     "BMP: pixels begin within the headers"},
        refused_case{"not BM", "BN" + bitmap.substr(2), neither}),
    [](const auto &info) { return test_name(info.param.what); });

} // namespace
