// The built program, run as a user runs it.
#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "character_generator.h"
#include "reference.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using codes = std::vector<std::uint16_t>;

std::string glyphs(const codes &list) {
  std::string text;
  for (const std::uint16_t code : list) {
    std::uint8_t record[34] = {};
    read_character_pattern(code, record);
    text += reference_rows(record);
  }
  return text;
}

std::string read_all(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_all(const fs::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct run_result {
  std::string out;
  std::string err;
  int status;
};

class cgdots : public testing::Test {
protected:
  void SetUp() override {
    dir =
        fs::temp_directory_path() / ("cgdots-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string file(const std::string &name, const std::string &bytes) {
    write_all(dir / name, bytes);
    return name;
  }

  // Runs cgdots in the test's folder with args (shell words) and input on
  // standard input; stdout_to redirects standard output instead.
  run_result run(const std::string &args, const std::string &input = "",
                 const std::string &stdout_to = "") {
    write_all(dir / ".stdin", input);
    const std::string command = "cd '" + dir.string() + "' && '" CGDOTS_BINARY "' " + args +
                                " <.stdin 2>.stderr " +
                                (stdout_to.empty() ? ">.stdout" : stdout_to);
    const int status = std::system(command.c_str());
    return {read_all(dir / ".stdout"), read_all(dir / ".stderr"),
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }

  fs::path dir;
};

TEST_F(cgdots, prints_the_named_files_in_order) {
  file("a", "A\n");
  file("b", "\x82\xA0");
  const run_result r = run("a b a");
  EXPECT_EQ(r.out, glyphs({0x41, 0x0A, 0x2422, 0x41, 0x0A}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(cgdots, reads_standard_input_only_when_no_file_is_named) {
  file("a", "A");
  EXPECT_EQ(run("", "\x82\xA0\n").out, glyphs({0x2422, 0x0A}));
  EXPECT_EQ(run("a", "\x82\xA0\n").out, glyphs({0x41}));
  const run_result empty = run("");
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.status, 0);
}

TEST_F(cgdots, reports_inputs_it_cannot_read_and_goes_on) {
  file("a", "A");
  file("c", "C");
  fs::create_directory(dir / "folder");
  const run_result r = run("a missing folder - --help c");
  EXPECT_EQ(r.out, glyphs({0x41, 0x43}));
  EXPECT_EQ(r.err, "cgdots: missing: No such file or directory\n"
                   "cgdots: folder: Is a directory\n"
                   "cgdots: -: No such file or directory\n"
                   "cgdots: --help: No such file or directory\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(cgdots, reads_text_as_dos_does) {
  const std::string lf = "\x8A\xBF\x8E\x9A\nAB\n\nz";
  std::string crlf;
  for (char c : lf)
    crlf += c == '\n' ? "\r\n"s : std::string(1, c);
  file("lf", lf);
  file("crlf", crlf);
  file("stopped", "AB\x1a"
                  "CD\n");
  EXPECT_EQ(run("crlf").out, run("lf").out);
  EXPECT_EQ(run("stopped lf").out, glyphs({0x41, 0x42}) + run("lf").out);
}

TEST_F(cgdots, prints_every_byte_of_long_lines_and_nul) {
  // 600 bytes and a newline: a pair straddles each 255-byte chunk's end.
  std::string line = "a";
  codes expected = {0x61};
  while (line.size() < 600) {
    line += "\x88\x9F";
    expected.push_back(0x3021);
  }
  line += "\n"s + "x\0y\n"s;
  expected.insert(expected.end(), {0x0A, 0x78, 0x00, 0x79, 0x0A});
  file("long", line);
  EXPECT_EQ(run("long").out, glyphs(expected));
}

TEST_F(cgdots, reports_a_failed_write) {
  file("a", std::string(100000, 'A'));
  const run_result full = run("a", "", ">/dev/full");
  EXPECT_EQ(full.err, "cgdots: standard output: No space left on device\n");
  EXPECT_EQ(full.status, 1);
  const run_result closed = run("a", "", ">&-");
  EXPECT_EQ(closed.err, "cgdots: standard output: Bad file descriptor\n");
  EXPECT_EQ(closed.status, 1);
}

// The codes of Shift_JIS text, decoded by glibc through EUC-JP.
codes codes_by_iconv(const std::string &sjis) {
  iconv_t converter = iconv_open("EUC-JP", "SHIFT_JIS");
  std::string euc(sjis.size() * 2, '\0');
  char *in = const_cast<char *>(sjis.data());
  char *out = euc.data();
  std::size_t in_left = sjis.size(), out_left = euc.size();
  const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  EXPECT_NE(result, static_cast<std::size_t>(-1)) << "the sample is not Shift_JIS";
  euc.resize(euc.size() - out_left);
  codes list;
  for (std::size_t i = 0; i < euc.size(); ++i) {
    const auto byte = static_cast<unsigned char>(euc[i]);
    if (byte == 0x8E) // a half-width katakana
      list.push_back(static_cast<unsigned char>(euc[++i]));
    else if (byte >= 0xA1)
      list.push_back(
          static_cast<std::uint16_t>((byte << 8 | static_cast<unsigned char>(euc[++i])) - 0x8080));
    else if (byte != '\r')
      list.push_back(byte);
  }
  return list;
}

TEST_F(cgdots, prints_the_sample_character_by_character) {
  const std::string sample = read_all(CGDOTS_SAMPLE);
  const run_result r = run("'" CGDOTS_SAMPLE "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, glyphs(codes_by_iconv(sample)));
}

} // namespace
