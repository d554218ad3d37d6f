#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "files.h"
#include "input/text_reader.h"
#include "test_names.h"

namespace {

using namespace std::string_literals;

text_stream stream;

std::vector<std::string> chunks_of(const std::string &bytes, std::size_t read_size, int error = 0) {
  fake::reset();
  fake::inputs["in"] = {bytes, read_size, error};
  open_text_stream(stream, open_input("in"));
  std::vector<std::string> chunks;
  unsigned char chunk[256];
  while (const std::size_t length = read_text_chunk(stream, chunk, sizeof chunk)) {
    EXPECT_EQ(chunk[length], 0);
    chunks.emplace_back(reinterpret_cast<char *>(chunk), length);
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

INSTANTIATE_TEST_SUITE_P(
    cases, text_mode,
    testing::Combine(
        testing::Values(reader_case{"lines end after their newline", "ab\ncd\n", {"ab\n", "cd\n"}},
                        reader_case{"a last line without a newline", "ab\ncd", {"ab\n", "cd"}},
                        reader_case{
                            "CR is dropped wherever it stands", "a\r\r\nb\rc\r", {"a\n", "bc"}},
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
                        reader_case{"a long line in chunks of 255 bytes",
                                    long_line,
                                    {long_line.substr(0, 255), long_line.substr(255, 255),
                                     long_line.substr(510)}}),
        testing::Values(1, 2, 7, 255, 256, 65536)),
    [](const auto &info) {
      return test_name(std::get<0>(info.param).what) + "_in_reads_of_" +
             std::to_string(std::get<1>(info.param));
    });
;

TEST(text_reader, hands_on_what_came_before_a_failed_read_then_stops) {
  EXPECT_EQ(chunks_of("ab\ncd", 4, -EIO), (std::vector<std::string>{"ab\n", "cd"}));
  EXPECT_EQ(stream.error, -EIO);
}

TEST(text_reader, reads_nothing_more_after_the_end) {
  chunks_of("ab", 1);
  unsigned char chunk[256];
  EXPECT_EQ(read_text_chunk(stream, chunk, sizeof chunk), 0u);
  EXPECT_EQ(stream.error, 0);
}

} // namespace
