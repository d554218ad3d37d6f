// The host's glyph cache in front of the glyph printer: a code's
// pattern is asked for once, and what is copied afterwards is what the
// printer renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cgdots/print_text.h"
#include "platform/host/glyph_cache.h"
#include "support/builtin_glyphs.h"
#include "support/fake_platform.h"
#include "support/model.h"
#include "support/printing.h"
#include "support/reference.h"

namespace {

std::string rendered(std::uint16_t code) {
  std::uint8_t record[34] = {};
  fake::service(code, record);
  return reference_rows(record);
}

// Records of every size a header can ask for, different for every code.
void odd_record(std::uint16_t code, std::uint8_t *record) {
  std::mt19937 random(code);
  for (int i = 0; i < 34; ++i)
    record[i] = static_cast<std::uint8_t>(random());
  record[0] %= 6;
  if (code % 3 == 0)
    record[1] = 1;
}

class glyph_cache : public testing::Test {
protected:
  void SetUp() override {
    fake::reset();
    clear_glyph_cache();
  }
};

TEST_F(glyph_cache, keeps_the_text_of_every_code_as_the_printer_renders_it) {
  fake::service = read_builtin_pattern;
  // Codes that print the same glyph share its text: all of them fit.
  for (unsigned c = 0; c <= 0xFFFF; ++c) {
    const auto code = static_cast<std::uint16_t>(c);
    const printed first = print(code);
    const printed again = print(code);
    ASSERT_TRUE(first.asked) << std::hex << c;
    ASSERT_EQ(first.text, rendered(code)) << std::hex << c;
    ASSERT_FALSE(again.asked) << std::hex << c;
    ASSERT_EQ(again.text, first.text) << std::hex << c;
  }
  // Keeping later codes left the texts of earlier ones as they were.
  for (unsigned c = 0; c <= 0xFFFF; ++c) {
    const printed kept = print(static_cast<std::uint16_t>(c));
    ASSERT_FALSE(kept.asked) << std::hex << c;
    ASSERT_EQ(kept.text, rendered(static_cast<std::uint16_t>(c))) << std::hex << c;
  }
}

TEST_F(glyph_cache, keeps_a_text_of_any_size_exactly) {
  fake::service = odd_record;
  for (unsigned c = 0; c < 4096; ++c) {
    const auto code = static_cast<std::uint16_t>(c * 16 + 5);
    ASSERT_EQ(print(code).text, rendered(code)) << std::hex << code;
    const printed again = print(code);
    ASSERT_FALSE(again.asked) << std::hex << code;
    ASSERT_EQ(again.text, rendered(code)) << std::hex << code;
  }
}

// A two-byte character printed before is found by its two bytes: every lead
// byte with every second byte prints what its code renders, and once all
// are kept, none asks for a pattern.
TEST_F(glyph_cache, prints_every_two_byte_character_again_as_its_code_renders) {
  fake::service = read_builtin_pattern;
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "all kept" : "first time");
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
      for (unsigned second = 0; second <= 0xFF; ++second) {
        const std::string text{static_cast<char>(lead), static_cast<char>(second),
                               static_cast<char>(lead), static_cast<char>(second)};
        const std::vector<std::uint16_t> codes = model_codes(text);
        if (codes.size() != 2)
          continue; // not a lead byte
        fake::output.clear();
        fake::calls.clear();
        unsigned char pending = 0;
        print_text(reinterpret_cast<const unsigned char *>(text.data()), text.size(), pending);
        ASSERT_EQ(fake::output, rendered(codes[0]) + rendered(codes[1]))
            << std::hex << lead << ' ' << second;
        ASSERT_LE(fake::calls.size(), again ? 0u : 1u) << std::hex << lead << ' ' << second;
      }
    }
  }
}

// The scanner's loop copies the kept texts itself, one glyph at a time and
// a run of one-byte characters at a time, a two-byte character's as found by
// its bytes, and meets the end of the output's space (a few dozen glyphs
// long here) inside glyphs of each size: the font's, and any size at all for
// codes of either kind, which a run takes only where all are 8x8.
TEST_F(glyph_cache, prints_a_text_as_its_glyphs_rendered_one_by_one) {
  using service = void (*)(std::uint16_t, std::uint8_t *);
  for (const service each : {service{read_builtin_pattern}, service{odd_record}}) {
    SCOPED_TRACE(each == odd_record ? "records of any size" : "the font's records");
    fake::reset();
    clear_glyph_cache();
    fake::service = each;
    std::mt19937 random(12);
    std::string text;
    // Few codes, then long runs of one-byte characters with a pair now and
    // then, then any: runs of kept texts, new codes among them.
    for (int i = 0; i < 20000; ++i)
      text += "\x41\x0A\x30\x82\xA0\x88\x9F\xF0"[random() % 8];
    while (text.size() < 40000) {
      for (auto run = random() % 100; run > 0; --run)
        text += "\x41\x0A\x30\x20"[random() % 4];
      text += "\x82\xA0";
    }
    for (int i = 0; i < 20000; ++i)
      text += static_cast<char>(random());
    fake::calls.clear();
    print_in_reads(text);

    std::string expected;
    std::set<std::uint16_t> codes;
    for (const std::uint16_t code : model_codes(text)) {
      expected += rendered(code);
      codes.insert(code);
    }
    EXPECT_EQ(output_matching(expected), expected.size())
        << "of " << fake::output.size() << " bytes printed";
    if (each == read_builtin_pattern) {
      EXPECT_EQ(fake::calls.size(), codes.size()) << "each code's pattern is asked for once";
    }
  }
}

TEST_F(glyph_cache, renders_each_time_once_it_holds_as_many_texts_as_it_keeps) {
  // The default service gives every code a pattern of its own.
  for (unsigned c = 0; c <= 0xFFFF; ++c)
    print(static_cast<std::uint16_t>(c));
  std::size_t kept = 0;
  for (unsigned c = 0; c <= 0xFFFF; ++c) {
    const printed again = print(static_cast<std::uint16_t>(c));
    kept += !again.asked;
    ASSERT_EQ(again.text, rendered(static_cast<std::uint16_t>(c))) << std::hex << c;
  }
  EXPECT_EQ(kept, glyph_cache_limit);
}

} // namespace
