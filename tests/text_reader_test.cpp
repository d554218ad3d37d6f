/*
 * Opens byte strings as fake inputs and compares the runs the text reader hands back with the runs
 * expected. Each case pairs an input with the runs that one read of the whole gives; one
 * parameterised test compares those runs exactly, the other repeats the input in small reads and
 * compares the joined text alone. Everything goes through one shared stream, which runs_of() opens
 * anew, so a test may look at the stream's error after the runs are collected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "cgdots/text_reader.h"
#include "platform/files.h"
#include "support/fake_platform.h"
#include "support/test_names.h"

namespace {

using namespace std::string_literals;

text_stream stream;

// Reads a fake input to its end in reads of at most read_size bytes; error is what the input's
// last read gives once the bytes are used up.
std::vector<std::string> runs_of(const std::string &bytes, std::size_t read_size, int error = 0) {
  fake::reset();
  fake::inputs["in"] = {bytes, read_size, error};
  open_text_stream(stream, open_input("in"));
  std::vector<std::string> runs;
  for (;;) {
    const text_chunk run = read_text_chunk(stream);
    if (run.length == 0)
      break;
    EXPECT_GE(run.bytes, stream.block);
    EXPECT_LE(run.bytes + run.length, stream.block + sizeof stream.block);
    // The run points into the stream's own block, so its bytes are copied before the next call can
    // overwrite them.
    runs.emplace_back(reinterpret_cast<const char *>(run.bytes), run.length);
  }
  return runs;
}

std::string joined(const std::vector<std::string> &runs) {
  std::string all;
  for (const std::string &run : runs)
    all += run;
  return all;
}

// Lines of every length, each followed by end, so that CR bytes fall at
// every place of the vectors that look for them.
std::string lines_of_every_length(const std::string &end) {
  std::string text;
  // The letter changes with the length, so a lost or repeated line shows in a comparison.
  for (std::size_t length = 0; length <= 130; ++length)
    text += std::string(length, static_cast<char>('a' + length % 26)) + end;
  return text + std::string(200, 'z');
}

// The pieces of text between its CR bytes.
std::vector<std::string> between_carriage_returns(const std::string &text) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  // Neighbouring CRs leave an empty piece, which is skipped because the reader gives no empty run
  // before its end: "a\r\r\nb" gives "a" and "\nb".
  for (std::size_t cr; (cr = text.find('\r', at)) != std::string::npos; at = cr + 1)
    if (cr > at)
      pieces.push_back(text.substr(at, cr - at));
  if (at < text.size())
    pieces.push_back(text.substr(at));
  return pieces;
}

struct reader_case {
  const char *what;
  std::string bytes;
  std::vector<std::string> runs; // as a single read of the whole input gives them
};

// A hundred bytes more than the block holds, so the block must be filled twice.
const std::string block_and_more = std::string(sizeof stream.block + 100, 'x');

const reader_case reader_cases[] = {
    {"lines pass whole", "ab\ncd\n", {"ab\ncd\n"}},
    {"a last line without a newline", "ab\ncd", {"ab\ncd"}},
    {"CR is dropped wherever it stands", "a\r\r\nb\rc\r", {"a", "\nb", "c"}},
    {"Ctrl-Z ends the data",
     "ab\ncd\x1a"
     "ef\ngh",
     {"ab\ncd"}},
    {"Ctrl-Z at once",
     "\x1a"
     "ab",
     {}},
    {"Ctrl-Z after CR bytes",
     "ab\r\r\x1a"
     "cd",
     {"ab"}},
    {"NUL passes", "a\0b\n"s, {"a\0b\n"s}},
    {"an empty input", "", {}},
    {"only CR bytes", "\r\r\r", {}},
    {"a run ends where the block does",
     block_and_more,
     {block_and_more.substr(0, sizeof stream.block), block_and_more.substr(sizeof stream.block)}},
    {"lines of every length with CR LF", lines_of_every_length("\r\n"),
     between_carriage_returns(lines_of_every_length("\r\n"))},
    {"lines of every length with LF CR", lines_of_every_length("\n\r\r"),
     between_carriage_returns(lines_of_every_length("\n\r\r"))},
    {"a Ctrl-Z deep in a block",
     std::string(100, 'c') + "\x1a" + std::string(100, 'd'),
     {std::string(100, 'c')}},
};

class text_mode : public testing::TestWithParam<reader_case> {};

TEST_P(text_mode, hands_on_the_runs_between_the_bytes_it_changes) {
  const reader_case &c = GetParam();
  EXPECT_EQ(runs_of(c.bytes, sizeof stream.block), c.runs);
}

// Smaller reads end runs where their bytes end, but the text is the same.
TEST_P(text_mode, gives_the_same_text_in_reads_of_any_size) {
  const reader_case &c = GetParam();
  for (const std::size_t read_size : {1, 2, 7, 255, 256})
    EXPECT_EQ(joined(runs_of(c.bytes, read_size)), joined(c.runs)) << "reads of " << read_size;
}

INSTANTIATE_TEST_SUITE_P(cases, text_mode, testing::ValuesIn(reader_cases),
                         [](const auto &test) { return test_name(test.param.what); });

TEST(text_reader, hands_on_what_came_before_a_failed_read_then_stops) {
  // The first read gives four bytes and the second the last one; the failure comes after both.
  EXPECT_EQ(runs_of("ab\ncd", 4, -EIO), (std::vector<std::string>{"ab\nc", "d"}));
  EXPECT_EQ(stream.error, -EIO);
}

TEST(text_reader, reads_nothing_more_after_the_end) {
  runs_of("ab", 1);
  EXPECT_EQ(read_text_chunk(stream).length, 0u);
  EXPECT_EQ(stream.error, 0);
}

} // namespace
