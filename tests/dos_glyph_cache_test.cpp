// MS-DOS's glyph cache on this machine, on the fake platform: it renders
// every glyph itself, straight in the CR LF text that MS-DOS writes, keeps
// the texts of one-byte codes and of the first two-byte codes, and asks
// again for the user-definable rows, whose patterns can change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/glyph_cache.h"
#include "platform/dos/glyph_text.h"
#include "support/builtin_glyphs.h"
#include "support/fake_platform.h"
#include "support/model.h"
#include "support/printing.h"
#include "support/reference.h"
#include "support/test_names.h"

namespace {

std::string cr_lf(const std::string &text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n')
      lines += '\r';
    lines += c;
  }
  return lines;
}

// The text of record, and whether put_glyph_text() wrote past its end.
struct put_text {
  std::string text;
  bool overran;
};

put_text put(const std::uint8_t *bytes) {
  font_pattern record;
  std::memcpy(&record, bytes, sizeof record);
  std::vector<char> out(longest_glyph_text + 16, '#');
  char *const end = put_glyph_text(out.data(), record);
  const bool overran = std::any_of(end, out.data() + out.size(), [](char c) { return c != '#'; });
  return {std::string(out.data(), end), overran};
}

TEST(dos_glyph_text, is_the_digit_by_digit_rule_with_cr_lf_for_any_record) {
  std::mt19937 random(98);
  for (int trial = 0; trial < 5000; ++trial) {
    std::uint8_t record[34];
    for (auto &byte : record)
      byte = static_cast<std::uint8_t>(random());
    record[0] = static_cast<std::uint8_t>(trial % 7);
    if (trial % 3 == 0)
      record[1] = 1;
    const put_text text = put(record);
    ASSERT_EQ(text.text, cr_lf(reference_rows(record)))
        << "height " << int{record[0]} << " width " << int{record[1]};
    ASSERT_FALSE(text.overran) << "height " << int{record[0]} << " width " << int{record[1]};
  }
}

// Each digit word comes from a table: every upper byte with every lower one,
// in both halves of a 16-dot row.
TEST(dos_glyph_text, gives_every_pair_of_dot_row_bytes_its_digits) {
  for (unsigned upper = 0; upper < 256; ++upper) {
    for (unsigned lower = 0; lower < 256; lower += 8) {
      std::uint8_t record[34] = {2, 2};
      for (unsigned row = 0; row < 8; ++row) {
        record[2 + 4 * row] = static_cast<std::uint8_t>(upper);
        record[3 + 4 * row] = static_cast<std::uint8_t>(255 - upper);
        record[4 + 4 * row] = static_cast<std::uint8_t>(lower + row);
        record[5 + 4 * row] = static_cast<std::uint8_t>(255 - lower - row);
      }
      ASSERT_EQ(put(record).text, cr_lf(reference_rows(record))) << upper << ' ' << lower;
    }
  }
}

// The pattern of code as the fake BIOS serves it the number-th time it is
// asked: 8x8 for one-byte codes and 16x16 for two-byte ones, as the
// character generator's, and different for each code and each time.
void fill_numbered(std::uint16_t code, unsigned number, std::uint8_t *record) {
  record[0] = code < 256 ? 1 : 2;
  record[1] = code < 256 ? 1 : 2;
  for (int i = 2; i < 34; i += 2) {
    record[i] = static_cast<std::uint8_t>(code >> (i % 8));
    record[i + 1] = static_cast<std::uint8_t>(number);
  }
}

unsigned requests = 0;
void numbered_record(std::uint16_t code, std::uint8_t *record) {
  fill_numbered(code, ++requests, record);
}

std::string numbered_text(std::uint16_t code, unsigned number) {
  std::uint8_t record[34] = {};
  fill_numbered(code, number, record);
  return cr_lf(reference_rows(record));
}

std::string served(std::uint16_t code) {
  std::uint8_t record[34] = {};
  fake::service(code, record);
  return cr_lf(reference_rows(record));
}

class dos_glyph_cache : public testing::Test {
protected:
  void SetUp() override {
    fake::reset();
    clear_glyph_cache();
  }
};

struct kept_case {
  const char *what;
  std::uint16_t code;
  bool kept;
};

class dos_glyph_cache_codes : public dos_glyph_cache,
                              public testing::WithParamInterface<kept_case> {};

// A code not kept is asked for each time and prints its pattern as it is
// then, a pattern that changed included; a kept one is asked for once.
TEST_P(dos_glyph_cache_codes, asks_again_only_for_what_it_does_not_keep) {
  fake::service = numbered_record;
  requests = 0;
  const std::uint16_t code = GetParam().code;
  const bool kept = GetParam().kept;
  const printed first = print(code);
  const printed again = print(code);
  EXPECT_TRUE(first.asked);
  EXPECT_EQ(first.text, numbered_text(code, 1));
  EXPECT_EQ(again.asked, !kept);
  EXPECT_EQ(again.text, numbered_text(code, kept ? 1 : 2));
}

INSTANTIATE_TEST_SUITE_P(
    codes, dos_glyph_cache_codes,
    testing::Values(kept_case{"a one-byte code", 0x41, true}, kept_case{"code 0", 0x00, true},
                    kept_case{"a two-byte code", 0x2422, true},
                    kept_case{"the last code before the user-definable rows", 0x757E, true},
                    kept_case{"the first of the user-definable rows", 0x7621, false},
                    kept_case{"the last of the user-definable rows", 0x777E, false},
                    kept_case{"the first code after them", 0x7821, true}),
    [](const auto &test) { return test_name(test.param.what); });

TEST_F(dos_glyph_cache, renders_each_time_past_the_two_byte_codes_it_keeps) {
  fake::service = read_builtin_pattern;
  std::vector<std::uint16_t> codes;
  for (unsigned row = 0x30; codes.size() < wide_text_limit + 100; ++row)
    for (unsigned cell = 0x21; cell <= 0x7E; ++cell)
      codes.push_back(static_cast<std::uint16_t>(row << 8 | cell));
  for (const std::uint16_t code : codes)
    ASSERT_EQ(print(code).text, served(code)) << std::hex << code;
  // The first codes printed are kept.
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const printed again = print(codes[i]);
    ASSERT_EQ(again.text, served(codes[i])) << std::hex << codes[i];
    ASSERT_EQ(again.asked, i >= wide_text_limit) << std::hex << codes[i];
  }
}

// A code the BIOS does not answer leaves the record as it was: the glyph of a
// clear record, whatever the request before it left on the stack.
TEST_F(dos_glyph_cache, starts_each_request_from_a_clear_record) {
  fake::service = read_builtin_pattern;
  print(0x3021);
  fake::service = [](std::uint16_t, std::uint8_t *) {};
  EXPECT_EQ(print(0x3022).text, "\r\n");
  EXPECT_EQ(print(0x80).text, "\r\n");
}

// Through the scanner, which copies one-byte texts two at a time and meets
// the end of the output's space within glyphs of every size: what it prints
// is the built-in image's glyphs, each rule digit by digit, with CR LF.
TEST_F(dos_glyph_cache, prints_a_text_as_its_glyphs_one_by_one) {
  fake::service = read_builtin_pattern;
  std::mt19937 random(12);
  std::string text;
  // Few codes, then any: runs of kept texts, new codes among them.
  for (int i = 0; i < 40000; ++i)
    text +=
        static_cast<char>(i < 20000 ? "\x41\x0A\x30\x82\xA0\x88\x9F\xF0"[random() % 8] : random());
  print_in_reads(text);
  const std::string expected = cr_lf(builtin_glyphs(model_codes(text)));
  EXPECT_EQ(output_matching(expected), expected.size())
      << "of " << fake::output.size() << " bytes printed";
}

} // namespace
