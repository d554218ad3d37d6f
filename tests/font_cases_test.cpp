// Characters a PC-98 user's text is full of: through the built program,
// each Shift_JIS code reaches its cell of the image, at its width; the
// half-width rows through this machine's character generator itself.
#include <gtest/gtest.h>

#include <string>

#include "font/character_generator.h"
#include "font/character_set.h"
#include "support/builtin_glyphs.h"
#include "support/reference.h"
#include "support/run_program.h"

namespace {

struct font_case {
  const char *what;
  const char *text;   // Shift_JIS
  std::uint16_t cell; // the JIS cell it shows
  int columns;        // dots a row
  bool drawn;         // in the committed image; a real machine's agrees
};

const font_case cases[] = {
    {"circled one, NEC's row 2Dh", "\x87\x40", 0x2D21, 16, true},
    {"Roman numeral one", "\x87\x54", 0x2D35, 16, true},
    {"parenthesised kabushiki", "\x87\x8A", 0x2D6A, 16, true},
    {"half-width ga, row 2Ah", "\x85\xE4", 0x2A66, 8, true},
    {"half-width box piece, row 2Bh", "\x86\x43", 0x2B24, 8, true},
    {"full-width box piece, row 2Ch", "\x86\xA2", 0x2C24, 16, true},
    {"IBM extension kanji", "\xED\x40", 0x7921, 16, true},
    {"level-1 kanji in the 1978 order", "\x88\xB1", 0x3033, 16, true},
    {"row 28h, empty in the 1978 order", "\x84\x9F", 0x2821, 16, false},
};

TEST(font_cases, each_code_prints_its_cell_at_its_width) {
  for (const font_case &c : cases) {
    SCOPED_TRACE(c.what);
    const program_result r = run_program({CGDOTS_BINARY}, {.input = c.text});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, builtin_glyphs({c.cell}));
    EXPECT_EQ(r.out.find('\n'), static_cast<std::size_t>(c.columns));
    EXPECT_EQ(r.out.size(), (c.columns + 1u) * 8 + 1); // 8 digit rows: 16 dots tall
#if CGDOTS_COMMITTED_IMAGE
    EXPECT_EQ(r.out.find_first_of("123") != std::string::npos, c.drawn);
#endif
  }
}

// The half-width rows are 8 dots wide, 16 tall, whatever the image.
TEST(font_cases, the_half_width_rows_are_8x16) {
  for (unsigned row = JIS_FIRST_HALFWIDTH_ROW; row <= JIS_LAST_HALFWIDTH_ROW; ++row)
    for (unsigned column = JIS_FIRST_BYTE; column <= JIS_LAST_BYTE; ++column) {
      std::uint8_t record[34] = {};
      read_builtin_pattern(static_cast<std::uint16_t>(row << 8 | column), record);
      EXPECT_EQ(record[0], 2) << std::hex << row << column;
      EXPECT_EQ(record[1], 1) << std::hex << row << column;
    }
}

#if CGDOTS_COMMITTED_IMAGE
// 1983 exchanged 鰺 and 鯵; the machine keeps each at its 1978 code.
TEST(font_cases, the_exchanged_pair_shows_two_glyphs) {
  const program_result level1 = run_program({CGDOTS_BINARY}, {.input = "\x88\xB1"});
  const program_result level2 = run_program({CGDOTS_BINARY}, {.input = "\xE9\xCB"});
  EXPECT_NE(level1.out, level2.out);
  EXPECT_EQ(level2.out, builtin_glyphs({0x724D}));
}

// What cgdots prints, digit for digit, for a few inputs of each kind.
struct golden_case {
  const char *what;
  const char *text;
  const char *out;
};

TEST(font_cases, prints_these_digits) {
  const golden_case goldens[] = {
      {"the README's example: a kana, 16x16, then a letter, 8x8",
       "\x82\xa0"
       "A",
       R"(0000003000000000
0002223221100000
0000003002000000
0000021113112000
0002130021000120
0030012210000030
0012210100022100
0000000001100000

00212000
02101200
21111120
10000010

)"},
      {"a half-width katakana, one byte, 8x8", "\xb1",
       R"(01111130
00032100
00030000
00100000

)"},
      {"a box piece of the half-width rows, 8x16", "\x86\x43",
       R"(00000000
00000000
00000000
00000000
11111111
00000000
00000000
00000000

)"},
      {"the first kanji, 16x16", "\x88\x9f",
       R"(0022222222222222
0000003000300000
0002223222322200
0003003000300300
0003003000300300
0001113111311100
0000003000300000
0111111111111111

)"},
  };
  for (const golden_case &c : goldens) {
    SCOPED_TRACE(c.what);
    const program_result r = run_program({CGDOTS_BINARY}, {.input = c.text});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
  }
}
#endif

} // namespace
