#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "glyph/print_glyph.h"
#include "reference.h"

namespace {

// A service that answers every code with the given record.
void serve(const std::vector<std::uint8_t> &record) {
  fake::service = [record](std::uint16_t, std::uint8_t *out) {
    std::memcpy(out, record.data(), record.size());
  };
}

std::string printed(const std::vector<std::uint8_t> &record) {
  fake::reset();
  serve(record);
  print_glyph(0x2422);
  return fake::output;
}

std::string rows(const std::string &row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += row + "\n";
  return text + "\n";
}

TEST(print_glyph, turns_each_pair_of_dot_rows_into_one_digit_row) {
  EXPECT_EQ(printed({1, 1, 0xFF, 0x0F}), "11113333\n" + rows("00000000", 3));
  EXPECT_EQ(printed({2, 2, 0x80, 0x00, 0x00, 0x01}),
            "1000000000000002\n" + rows("0000000000000000", 7));
}

TEST(print_glyph, writes_the_sizes_the_header_gives) {
  EXPECT_EQ(printed({2, 1}), rows("00000000", 8));
  EXPECT_EQ(printed({1, 1}), rows("00000000", 4));
  EXPECT_EQ(printed({2, 2}), rows("0000000000000000", 8));
  EXPECT_EQ(printed({0, 1}), "\n");
}

TEST(print_glyph, takes_any_width_but_one_as_sixteen_dots) {
  for (std::uint8_t width : {0, 3, 255})
    EXPECT_EQ(printed({2, width, 0x80, 0x01, 0x00, 0x80}),
              "1000000020000001\n" + rows("0000000000000000", 7))
        << int{width};
}

TEST(print_glyph, prints_no_more_rows_than_the_pattern_area_holds) {
  EXPECT_EQ(printed({5, 1}), rows("00000000", 16));
  EXPECT_EQ(printed({255, 2}), rows("0000000000000000", 8));
}

TEST(print_glyph, starts_from_a_clear_record) {
  fake::reset();
  fake::service = [](std::uint16_t, std::uint8_t *) {};
  print_glyph(0x41);
  EXPECT_EQ(fake::output, "\n");
}

TEST(print_glyph, matches_the_digit_by_digit_rule_for_any_record) {
  std::mt19937 random(98);
  for (int trial = 0; trial < 5000; ++trial) {
    std::vector<std::uint8_t> record(34);
    for (auto &byte : record)
      byte = static_cast<std::uint8_t>(random());
    record[0] = static_cast<std::uint8_t>(trial % 7);
    if (trial % 3 == 0)
      record[1] = 1;
    ASSERT_EQ(printed(record), reference_rows(record.data()))
        << "height " << int{record[0]} << " width " << int{record[1]};
  }
}

TEST(read_font_pattern, passes_the_code_in_dx_and_its_low_byte_in_al) {
  fake::reset();
  font_pattern record{};
  for (std::uint16_t code : {0x0041, 0x2422, 0x80FF}) {
    read_font_pattern(read_pattern_function, code, &record);
    ASSERT_FALSE(fake::calls.empty());
    EXPECT_EQ(fake::calls.back().ah, 0x14);
    EXPECT_EQ(fake::calls.back().al, code & 0xFF);
    EXPECT_EQ(fake::calls.back().dx, code);
  }
}

} // namespace
