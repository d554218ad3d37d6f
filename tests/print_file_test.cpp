#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "input/print_file.h"

namespace {

using codes = std::vector<std::uint16_t>;

TEST(print_file, reads_a_named_file_and_closes_it) {
  fake::reset();
  fake::inputs["a"] = {"A\r\n", 1};
  EXPECT_TRUE(print_file("a"));
  EXPECT_EQ(fake::printed_codes(), (codes{0x41, 0x0A}));
  EXPECT_EQ(fake::closed, std::vector<std::string>{"a"});
}

TEST(print_file, reads_standard_input_and_leaves_it_open) {
  fake::reset();
  fake::inputs[""] = {"A"};
  EXPECT_TRUE(print_file(nullptr));
  EXPECT_EQ(fake::printed_codes(), codes{0x41});
  EXPECT_TRUE(fake::closed.empty());
}

TEST(print_file, reports_a_file_that_cannot_be_opened) {
  fake::reset();
  EXPECT_FALSE(print_file("missing"));
  EXPECT_EQ(fake::output, "");
  EXPECT_EQ(fake::messages, std::vector<std::string>{"missing: No such file or directory"});
  EXPECT_TRUE(fake::closed.empty());
}

TEST(print_file, prints_what_came_before_a_failed_read_then_reports_it) {
  fake::reset();
  fake::inputs["a"] = {"AB\nC\x82", 2, -EIO};
  EXPECT_FALSE(print_file("a"));
  EXPECT_EQ(fake::printed_codes(), (codes{0x41, 0x42, 0x0A, 0x43, 0}));
  EXPECT_EQ(fake::messages, std::vector<std::string>{"a: Input/output error"});
  EXPECT_EQ(fake::closed, std::vector<std::string>{"a"});
}

TEST(print_file, keeps_a_pair_whole_across_the_end_of_a_chunk) {
  fake::reset();
  fake::inputs["a"] = {std::string(254, 'a') + "\x82\xA0\n"};
  EXPECT_TRUE(print_file("a"));
  codes expected(254, 0x61);
  expected.push_back(0x2422);
  expected.push_back(0x0A);
  EXPECT_EQ(fake::printed_codes(), expected);
}

TEST(print_file, carries_no_lead_byte_from_one_input_to_the_next) {
  fake::reset();
  fake::inputs["a"] = {"x\x82"};
  fake::inputs["b"] = {"\xA0"};
  EXPECT_TRUE(print_file("a"));
  EXPECT_TRUE(print_file("b"));
  EXPECT_EQ(fake::printed_codes(), (codes{0x78, 0, 0xA0}));
}

} // namespace
