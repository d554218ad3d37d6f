#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "cgdots/print_file.h"
#include "support/fake_platform.h"
#include "support/test_names.h"

namespace {

using codes = std::vector<std::uint16_t>;

TEST(print_file, reads_a_named_file_and_closes_it) {
  fake::reset();
  // One byte a read puts the CR and the LF in separate reads, and still the pair prints as the one
  // code 0Ah.
  fake::inputs["a"] = {"A\r\n", 1};
  EXPECT_TRUE(print_file("a"));
  EXPECT_EQ(fake::printed_codes(), (codes{0x41, 0x0A}));
  EXPECT_EQ(fake::closed, std::vector<std::string>{"a"});
}

TEST(print_file, reads_standard_input_and_leaves_it_open) {
  fake::reset();
  fake::inputs[""] = {"A"};
  // A null name means standard input, which print_file did not open and so must not close.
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

TEST(print_file, refuses_the_file_its_output_goes_into_and_closes_it) {
  fake::reset();
  fake::inputs["f"] = {"A", 1, 0, {}, false, true};
  EXPECT_FALSE(print_file("f"));
  EXPECT_EQ(fake::output, "");
  EXPECT_EQ(fake::messages, std::vector<std::string>{"f: input file is output file"});
  EXPECT_EQ(fake::closed, std::vector<std::string>{"f"});
}

// What is printed is what the whole input would print up to the failure: a
// lead byte whose second byte the failure cut off prints nothing.
TEST(print_file, prints_what_came_before_a_failed_read_then_reports_it) {
  fake::reset();
  fake::inputs["a"] = {"AB\nC\x82", 2, -EIO};
  EXPECT_FALSE(print_file("a"));
  EXPECT_EQ(fake::printed_codes(), (codes{0x41, 0x42, 0x0A, 0x43}));
  EXPECT_EQ(fake::messages, std::vector<std::string>{"a: Input/output error"});
  EXPECT_EQ(fake::closed, std::vector<std::string>{"a"});
}

// A run of text ends at a CR, which text mode drops, and where a read's
// bytes end: neither splits a pair.
TEST(print_file, keeps_a_pair_whole_across_the_end_of_a_run) {
  for (const fake::input &in : {fake::input{"a\x82\r\xA0\n"}, fake::input{"aaa\x82\xA0\n", 4}}) {
    fake::reset();
    fake::inputs["a"] = in;
    EXPECT_TRUE(print_file("a"));
    codes expected(in.bytes.find('\x82'), 0x61);
    expected.push_back(0x2422);
    expected.push_back(0x0A);
    EXPECT_EQ(fake::printed_codes(), expected) << in.bytes;
  }
}

TEST(print_file, carries_no_lead_byte_from_one_input_to_the_next) {
  fake::reset();
  fake::inputs["a"] = {"x\x82"};
  fake::inputs["b"] = {"\xA0"};
  EXPECT_TRUE(print_file("a"));
  EXPECT_TRUE(print_file("b"));
  // The 82h that ends the first input prints as code 0; carried over, it would join A0h and give
  // 2422h.
  EXPECT_EQ(fake::printed_codes(), (codes{0x78, 0, 0xA0}));
}

// The output at each read: every glyph of what came so far has been flushed
// before a read that may wait, and nothing is flushed for a file.
struct flush_case {
  const char *what;
  fake::input in;
  std::vector<std::size_t> glyphs_out_at_each_read;
};

class flush_rule : public testing::TestWithParam<flush_case> {};

TEST_P(flush_rule, flushes_before_every_read_that_may_wait) {
  const flush_case &c = GetParam();
  fake::reset();
  fake::inputs["a"] = c.in;
  EXPECT_TRUE(print_file("a"));
  // The default pattern gives every glyph 37 bytes: 4 rows of 8 digits and
  // the empty line.
  std::vector<std::size_t> glyphs_at_reads;
  for (const std::size_t at : fake::reads)
    glyphs_at_reads.push_back(at / 37);
  EXPECT_EQ(glyphs_at_reads, c.glyphs_out_at_each_read);
  if (c.in.may_wait) {
    // The first read counts too: a flush at 0 bytes is expected before it.
    for (const std::size_t at : fake::reads)
      EXPECT_NE(std::find(fake::flushes.begin(), fake::flushes.end(), at), fake::flushes.end())
          << "no flush before the read at " << at << " bytes of output";
  } else {
    EXPECT_TRUE(fake::flushes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    cases, flush_rule,
    testing::Values(
        flush_case{"a pipe that brings a line at a time", {"ab\ncd\n", 3, 0, {}, true}, {0, 3, 6}},
        flush_case{"a pipe that breaks a line", {"ab\ncd\n", 0, 0, {4, 2}, true}, {0, 4, 6}},
        flush_case{
            "a pipe that breaks a pair", {"\x82\xA0\x82\xA0", 0, 0, {3, 1}, true}, {0, 1, 2}},
        flush_case{"a pipe that brings a CR alone", {"a\r\nb", 1, 0, {}, true}, {0, 1, 1, 2, 3}},
        flush_case{"a file", {"ab\ncd\n", 3}, {0, 3, 6}}),
    [](const auto &test) { return test_name(test.param.what); });

} // namespace
