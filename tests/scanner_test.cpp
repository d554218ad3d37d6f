/*
 * Checks the conversion of Shift_JIS pairs to JIS codes and the splitting of text into characters.
 * The conversion is compared with a table of edges and with glibc's iconv. The splitting is seen
 * from outside: print_text runs against the fake platform, whose default service draws each code
 * as its own bits, and printed_codes reads the codes back from the output. A lead byte waiting for
 * its partner lives in the caller's pending variable, which end_of_input settles after the last
 * chunk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cgdots/print_text.h"
#include "support/fake_platform.h"
#include "support/iconv_codes.h"
#include "support/model.h"
#include "support/test_names.h"

namespace {

// The lead byte is the high byte of pair; code 0 means that the pair does not convert.
struct pair_case {
  unsigned pair;
  unsigned code;
};

class sjis_pairs : public testing::TestWithParam<pair_case> {};

TEST_P(sjis_pairs, convert_to_their_jis_code) {
  EXPECT_EQ(sjis_to_jis(static_cast<std::uint16_t>(GetParam().pair)), GetParam().code)
      << std::hex << GetParam().pair;
}

// The neighbours show where the mapping jumps: 817Eh and 8180h give consecutive codes because 7Fh
// is no second byte, 819Eh ends row 21h and 819Fh starts row 22h, and 9FFCh is followed directly
// by E040h.
INSTANTIATE_TEST_SUITE_P(
    edges_of_the_mapping, sjis_pairs,
    testing::Values(pair_case{0x82A0, 0x2422}, pair_case{0x8140, 0x2121}, pair_case{0x817E, 0x215F},
                    pair_case{0x8180, 0x2160}, pair_case{0x819E, 0x217E}, pair_case{0x819F, 0x2221},
                    pair_case{0x889E, 0x2F7E}, pair_case{0x889F, 0x3021}, pair_case{0x9FFC, 0x5E7E},
                    pair_case{0xE040, 0x5F21}, pair_case{0xEFFC, 0x7E7E}, pair_case{0x8181, 0x2161},
                    // pairs that do not convert
                    pair_case{0x817F, 0}, pair_case{0x813F, 0}, pair_case{0x81FD, 0},
                    pair_case{0xF040, 0}, pair_case{0xFCFC, 0}, pair_case{0xA0A0, 0},
                    pair_case{0x8100, 0}, pair_case{0x810A, 0}),
    [](const auto &test) { return hex_name("pair_", test.param.pair); });

TEST(sjis_to_jis, agrees_with_glibc_on_every_pair_it_converts) {
  // Without the converter jis_by_iconv returns 0 for each pair, and the loop would compare
  // nothing.
  ASSERT_TRUE(euc_jp_by_iconv("A")) << "glibc does not convert Shift_JIS here";
  int confirmed = 0;
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead)
    for (unsigned trail = 0x00; trail <= 0xFF; ++trail) {
      const unsigned pair = lead << 8 | trail;
      const unsigned expected = jis_by_iconv(pair);
      // Skips what glibc does not turn into a two-byte JIS X 0208 code, so this test says nothing
      // about the result for such pairs; the table above covers some of them.
      if (expected == 0)
        continue;
      ++confirmed;
      ASSERT_EQ(sjis_to_jis(static_cast<std::uint16_t>(pair)), expected) << std::hex << pair;
    }
  // JIS X 0208 has 6879 characters; every one must have been checked.
  EXPECT_GE(confirmed, 6879);
}

// Leaving out end_of_input would lose a lead byte at the end of the text, which counts as a
// character of code 0.
std::vector<std::uint16_t> scan(const std::string &text) {
  fake::reset();
  unsigned char pending = 0;
  print_text(reinterpret_cast<const unsigned char *>(text.data()), text.size(), pending);
  end_of_input(pending);
  return fake::printed_codes();
}

// The text is a std::string so that it can hold a NUL; the cases with one use the s suffix, as a
// plain literal would end there.
struct scan_case {
  const char *what;
  std::string text;
  std::vector<std::uint16_t> codes;
};

class scanning : public testing::TestWithParam<scan_case> {};

TEST_P(scanning, prints_one_glyph_per_character) {
  EXPECT_EQ(scan(GetParam().text), GetParam().codes) << GetParam().what;
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    characters, scanning,
    testing::Values(
        scan_case{"one-byte characters and the newline", "AB\n", {0x41, 0x42, 0x0A}},
        scan_case{"a pair between one-byte characters", "A\x82\xA0z", {0x41, 0x2422, 0x7A}},
        scan_case{"control bytes", "\t\x01\x1B\x7F", {0x09, 0x01, 0x1B, 0x7F}},
        scan_case{"bytes outside the lead set are one-byte codes",
                  "\x80\xA0\xB1\xDF\xFD\xFE\xFF",
                  {0x80, 0xA0, 0xB1, 0xDF, 0xFD, 0xFE, 0xFF}},
        scan_case{
            "a second byte in the lead set is still the second byte", "\x81\x81\x81", {0x2161, 0}},
        scan_case{"a newline completes a pending pair", "\x82\n", {0}},
        scan_case{"lead bytes F0h-FCh pair and give code 0", "\xF0\x40\xFC\xFC", {0, 0}},
        scan_case{"a pair with a bad second byte gives code 0", "\x81\x7F\x81\x3F", {0, 0}},
        scan_case{"NUL is a character", "A\0B"s, {0x41, 0x00, 0x42}},
        scan_case{"NUL completes a pending pair", "\x82\0B"s, {0, 0x42}},
        scan_case{"a lead byte at the end of the input gives code 0", "A\x82", {0x41, 0}},
        scan_case{"nothing for nothing", "", {}}),
    [](const auto &test) { return test_name(test.param.what); });

// Every byte at the start of a text, before "@" (40h, a second byte for any
// lead byte): a lead byte (81h-9Fh, E0h-FCh) makes one character of the two,
// any other byte is a character and so is the "@".
TEST(print_text, pairs_a_lead_byte_with_the_next_byte_and_no_other_byte) {
  for (unsigned b = 0; b < 256; ++b) {
    const std::vector<std::uint16_t> codes = scan({static_cast<char>(b), '@'});
    // Just the count is checked for a lead byte, because the code depends on it: 8140h gives
    // 2121h, F040h gives 0.
    if (model_is_lead(b))
      EXPECT_EQ(codes.size(), 1u) << std::hex << b;
    else
      EXPECT_EQ(codes, (std::vector<std::uint16_t>{static_cast<std::uint16_t>(b), 0x40}))
          << std::hex << b;
  }
}

TEST(print_text, gives_the_same_glyphs_however_the_text_is_split_into_chunks) {
  const std::string text = "\x82\xA0\x82\xA2x\x88\x9F\x81\x81\xF0\n\x82";
  const std::vector<std::uint16_t> whole = scan(text);
  // Both ends are included, so one of the chunks may be empty. A cut at 1 leaves 82h pending and
  // its A0h opens the second chunk.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    fake::reset();
    // One variable serves both calls, since it carries a split pair across the cut.
    unsigned char pending = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    print_text(bytes, cut, pending);
    print_text(bytes + cut, text.size() - cut, pending);
    end_of_input(pending);
    EXPECT_EQ(fake::printed_codes(), whole) << "cut at " << cut;
  }
}

} // namespace
