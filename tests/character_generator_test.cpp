#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "bios.h"
#include "character_generator.h"
#include "test_names.h"

namespace {

constexpr std::uint8_t untouched = 0xA5;

struct pattern {
  std::array<std::uint8_t, 64> record; // past the 34 bytes: must stay untouched
  std::size_t written;                 // bytes up to the last one changed
};

pattern read_pattern(std::uint16_t code) {
  pattern p;
  p.record.fill(untouched);
  read_character_pattern(code, p.record.data());
  // An all-clear pattern writes zeros, so this finds the bytes written.
  p.written = 0;
  for (std::size_t i = 0; i < p.record.size(); ++i)
    if (p.record[i] != untouched)
      p.written = i + 1;
  return p;
}

bool clear(const pattern &p) {
  return std::all_of(p.record.begin() + 2, p.record.begin() + static_cast<long>(p.written),
                     [](std::uint8_t b) { return b == 0; });
}

struct range_case {
  const char *what;
  std::uint16_t code;
  std::uint8_t height, width;
  bool blank;
};

class service_range : public testing::TestWithParam<range_case> {};

TEST_P(service_range, gives_the_size_of_its_range_and_writes_no_more) {
  const range_case &c = GetParam();
  const pattern p = read_pattern(c.code);
  EXPECT_EQ(p.record[0], c.height) << c.what;
  EXPECT_EQ(p.record[1], c.width) << c.what;
  EXPECT_EQ(p.written, 2u + c.height * 8u * c.width) << c.what;
  EXPECT_EQ(clear(p), c.blank) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    codes, service_range,
    testing::Values(range_case{"8x8 one-byte", 0x0041, 1, 1, false},
                    range_case{"8x8 blank one-byte", 0x0000, 1, 1, true},
                    range_case{"8x16 one-byte", 0x8041, 2, 1, false},
                    range_case{"8x16 high one-byte", 0x80FF, 2, 1, true},
                    range_case{"half-width row 29h", 0x2941, 2, 1, false},
                    range_case{"half-width row 2Bh", 0x2B21, 2, 1, true},
                    range_case{"JIS X 0208 kana", 0x2422, 2, 2, false},
                    range_case{"JIS X 0208 level-2 kanji", 0x737E, 2, 2, false},
                    range_case{"JIS X 0208 empty cell", 0x2230, 2, 2, true},
                    range_case{"row 7Dh, not in the image", 0x7D21, 2, 2, true},
                    range_case{"row 7Eh, not in the image", 0x7E7E, 2, 2, true},
                    range_case{"low byte below 21h", 0x2420, 2, 2, true},
                    range_case{"low byte above 7Eh", 0x247F, 2, 2, true},
                    range_case{"high byte 01h", 0x0141, 2, 2, true},
                    range_case{"high byte 81h", 0x8141, 2, 2, true},
                    range_case{"high byte FFh", 0xFFFF, 2, 2, true}),
    [](const auto &info) { return hex_name("code_", info.param.code); });

TEST(character_generator, serves_the_image_in_the_record_layout) {
  const unsigned char *image = cgdots_font_image;
  pattern p = read_pattern(0x0041);
  EXPECT_EQ(0, std::memcmp(p.record.data() + 2, image + 0x41 * 8, 8));
  p = read_pattern(0x80B1);
  EXPECT_EQ(0, std::memcmp(p.record.data() + 2, image + 0x800 + 0xB1 * 16, 16));
  // Row 29h holds the 8x16 one-byte pattern in its left half.
  p = read_pattern(0x2941);
  EXPECT_EQ(0, std::memcmp(p.record.data() + 2, image + 0x800 + 0x41 * 16, 16));
  // A 16x16 cell stores its left half, then its right half.
  const unsigned char *cell = image + 0x1800 + (0x24 - 0x21) * 0xC00 + (0x22 - 0x20) * 32;
  p = read_pattern(0x2422);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(p.record[2 + 2 * y], cell[y]) << y;
    EXPECT_EQ(p.record[3 + 2 * y], cell[16 + y]) << y;
  }
}

TEST(character_generator, answers_function_14h_only_and_returns_al) {
  std::array<std::uint8_t, 34> record;
  record.fill(untouched);
  EXPECT_EQ(call_int18(0x13, 0x41, 0x0041, record.data()), 0x41);
  EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](auto b) { return b == untouched; }));
  EXPECT_EQ(call_int18(0x14, 0x22, 0x2422, record.data()), 0x22);
  EXPECT_EQ(record[0], 2);
  EXPECT_EQ(record[1], 2);
}

std::string bits_of(std::uint16_t code) {
  const pattern p = read_pattern(code);
  return std::string(p.record.begin() + 2, p.record.begin() + static_cast<long>(p.written));
}

TEST(font_image, has_printable_one_byte_characters_that_are_drawn_and_distinct) {
  for (unsigned high : {0x00u, 0x80u}) {
    std::set<std::string> seen;
    for (unsigned code = 0x21; code <= 0xDF; ++code) {
      if (code > 0x7E && code < 0xA1)
        continue;
      const auto bits = bits_of(static_cast<std::uint16_t>(high << 8 | code));
      EXPECT_TRUE(std::any_of(bits.begin(), bits.end(), [](auto b) { return b != 0; }))
          << std::hex << (high << 8 | code) << " is blank";
      EXPECT_TRUE(seen.insert(bits).second)
          << std::hex << (high << 8 | code) << " looks like another character";
    }
  }
}

} // namespace
