/*
 * Checks which digits print_glyph writes for a record and which request it makes to get one. A
 * test installs a service in the fake platform, prints a glyph, then compares the text gathered in
 * fake::output with rows written by hand or built by reference_rows. The fake's state is global,
 * so a test resets it before installing its service.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cgdots/print_glyph.h"
#include "cgdots/print_text.h"
#include "support/fake_platform.h"
#include "support/glyph_text.h"
#include "support/reference.h"
#include "support/test_names.h"

namespace {

// A service that answers every code with the given record.
void serve(const std::vector<std::uint8_t> &record) {
  // The lambda keeps its own copy of the record, so a caller may pass a temporary. Bytes past the
  // record's end stay as print_glyph left them, which lets the cases below give just the leading
  // bytes.
  fake::service = [record](std::uint16_t, std::uint8_t *out) {
    std::memcpy(out, record.data(), record.size());
  };
}

// The reset comes first because it also puts the default service back and would undo serve().
std::string printed(const std::vector<std::uint8_t> &record) {
  fake::reset();
  serve(record);
  print_glyph(0x2422);
  return fake::output;
}

struct record_case {
  const char *what;
  std::vector<std::uint8_t> record;
  std::string text;
};

class records : public testing::TestWithParam<record_case> {};

TEST_P(records, print_as_digit_rows_of_the_size_the_header_gives) {
  EXPECT_EQ(printed(GetParam().record), GetParam().text);
}

const std::string narrow = "00000000", wide = "0000000000000000";

// In the first case FFh over 0Fh gives four columns with the upper dot alone, 1, and four with
// both, 1 + 2 = 3. Height 5 would need 40 one-byte dot rows, but 32 bytes hold 32, hence 16 digit
// rows; two-byte rows stop at 8.
INSTANTIATE_TEST_SUITE_P(
    sizes, records,
    testing::Values(
        record_case{"8x8: a digit for each pair of dot rows, 1 the upper dot, 2 the lower",
                    {1, 1, 0xFF, 0x0F},
                    "11113333\n" + glyph_text(narrow, 3)},
        record_case{"16x16: the upper row's two bytes, then the lower's",
                    {2, 2, 0x80, 0x00, 0x00, 0x01},
                    "1000000000000002\n" + glyph_text(wide, 7)},
        record_case{"8x16", {2, 1}, glyph_text(narrow, 8)},
        record_case{"8x8 blank", {1, 1}, glyph_text(narrow, 4)},
        record_case{"16x16 blank", {2, 2}, glyph_text(wide, 8)},
        record_case{"height 0 is the empty line alone", {0, 1}, "\n"},
        record_case{"width 0 is 16 dots",
                    {2, 0, 0x80, 0x01, 0x00, 0x80},
                    "1000000020000001\n" + glyph_text(wide, 7)},
        record_case{"width 3 is 16 dots",
                    {2, 3, 0x80, 0x01, 0x00, 0x80},
                    "1000000020000001\n" + glyph_text(wide, 7)},
        record_case{"width 255 is 16 dots",
                    {2, 255, 0x80, 0x01, 0x00, 0x80},
                    "1000000020000001\n" + glyph_text(wide, 7)},
        record_case{"height 5 narrow stops at the 32 bytes of the pattern area",
                    {5, 1},
                    glyph_text(narrow, 16)},
        record_case{"height 255 wide stops at the 32 bytes of the pattern area",
                    {255, 2},
                    glyph_text(wide, 8)}),
    [](const auto &test) { return test_name(test.param.what); });

// The service writes nothing, so height 0 must come from print_glyph itself; leftovers of an
// earlier glyph would print rows here.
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
    // Heights 0 to 6 lie on both sides of the 32-byte limit, which narrow patterns reach at 4 and
    // wide ones at 2.
    record[0] = static_cast<std::uint8_t>(trial % 7);
    // A random byte is 1 once in 256 times, so narrow records need forcing.
    if (trial % 3 == 0)
      record[1] = 1;
    ASSERT_EQ(printed(record), reference_rows(record.data()))
        << "height " << int{record[0]} << " width " << int{record[1]};
  }
}

// The request as the BIOS sees it: function 14h in AH, the code in DX and
// its low byte in AL, once for each character of the text.
TEST(print_glyph, asks_the_character_generator_for_each_code_of_the_text) {
  fake::reset();
  const std::string text = "A\xFF\x82\xA0\x88\x9F\xEF\xFC\x81\x7F";
  unsigned char pending = 0;
  print_text(reinterpret_cast<const unsigned char *>(text.data()), text.size(), pending);
  const std::vector<std::uint16_t> codes = {0x0041, 0x00FF, 0x2422, 0x3021, 0x7E7E, 0x0000};
  // Stops the test on a wrong count, since the loop indexes calls by the expected codes.
  ASSERT_EQ(fake::calls.size(), codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(fake::calls[i].ah, 0x14) << i;
    EXPECT_EQ(fake::calls[i].dx, codes[i]) << i;
    EXPECT_EQ(fake::calls[i].al, codes[i] & 0xFF) << i;
  }
}

} // namespace
