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

std::vector<std::string> chunks_of(const std::string &bytes, std::size_t read_size, int error = 0) {
  fake::reset();
  fake::inputs["in"] = {bytes, read_size, error};
  open_text_stream(stream, open_input("in"));
  std::vector<std::string> chunks;
  unsigned char buffer[256];
  for (;;) {
    const text_chunk chunk = read_text_chunk(stream, buffer, sizeof buffer);
    if (chunk.length == 0)
      break;
    if (chunk.bytes == buffer) {
      EXPECT_EQ(buffer[chunk.length], 0);
    }
    chunks.emplace_back(reinterpret_cast<const char *>(chunk.bytes), chunk.length);
  }
  return chunks;
}

struct reader_case {
  const char *what;
  std::string bytes;
  std::vector<std::string> chunks;
};

class text_mode : public testing::TestWithParam<std::tuple<reader_case, std::size_t>> {};

TEST_P(text_mode, reads_lines_as_the_dos_runtime_does) {
  const auto &[c, read_size] = GetParam();
  EXPECT_EQ(chunks_of(c.bytes, read_size), c.chunks) << c.what << ", reads of " << read_size;
}

const std::string long_line = std::string(600, 'x') + "\n";

// Lines of every length around the 64 and 128 bytes within which a line is
// handed on where it lies, each followed by text enough to fill them.
std::string lines_of_every_length(const std::string &end) {
  std::string text;
  for (std::size_t length = 0; length <= 130; ++length)
    text += std::string(length, static_cast<char>('a' + length % 26)) + end;
  return text + std::string(200, 'z');
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t newline = std::min(text.find('\n', at), text.size() - 1);
    const std::size_t length = std::min<std::size_t>(newline + 1 - at, 255);
    lines.push_back(text.substr(at, length));
    at += length;
  }
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    cases, text_mode,
    testing::Combine(
        testing::Values(
            reader_case{"lines end after their newline", "ab\ncd\n", {"ab\n", "cd\n"}},
            reader_case{"a last line without a newline", "ab\ncd", {"ab\n", "cd"}},
            reader_case{"CR is dropped wherever it stands", "a\r\r\nb\rc\r", {"a\n", "bc"}},
            reader_case{"Ctrl-Z ends the data",
                        "ab\ncd\x1a"
                        "ef\ngh",
                        {"ab\n", "cd"}},
            reader_case{"Ctrl-Z at once",
                        "\x1a"
                        "ab",
                        {}},
            reader_case{"NUL passes", "a\0b\n"s, {"a\0b\n"s}},
            reader_case{"an empty input", "", {}},
            reader_case{
                "a long line in chunks of 255 bytes",
                long_line,
                {long_line.substr(0, 255), long_line.substr(255, 255), long_line.substr(510)}},
            reader_case{"lines of every length", lines_of_every_length("\n"),
                        lines_of(lines_of_every_length("\n"))},
            reader_case{"lines of every length with CR LF", lines_of_every_length("\r\n"),
                        lines_of(lines_of_every_length("\n"))},
            reader_case{"lines of every length with LF CR", lines_of_every_length("\n\r\r"),
                        lines_of(lines_of_every_length("\n"))},
            reader_case{
                "a Ctrl-Z after a short line", "ab\n\x1a" + std::string(100, 'c') + "\n", {"ab\n"}},
            reader_case{
                "a Ctrl-Z within a short line", "ab\x1a" + std::string(100, 'c') + "\n", {"ab"}}),
        testing::Values(1, 2, 7, 255, 256, 65536)),
    [](const auto &test) {
      return test_name(std::get<0>(test.param).what) + "_in_reads_of_" +
             std::to_string(std::get<1>(test.param));
    });
;

TEST(text_reader, hands_on_what_came_before_a_failed_read_then_stops) {
  EXPECT_EQ(chunks_of("ab\ncd", 4, -EIO), (std::vector<std::string>{"ab\n", "cd"}));
  EXPECT_EQ(stream.error, -EIO);
}

TEST(text_reader, reads_nothing_more_after_the_end) {
  chunks_of("ab", 1);
  unsigned char buffer[256];
  EXPECT_EQ(read_text_chunk(stream, buffer, sizeof buffer).length, 0u);
  EXPECT_EQ(stream.error, 0);
}

} // namespace
