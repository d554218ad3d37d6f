// The built program, run as a user runs it.
#include <gtest/gtest.h>

#include <iconv.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "character_generator.h"
#include "model.h"
#include "reference.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using codes = std::vector<std::uint16_t>;

// The expected output for a list of codes. Control codes count as characters here: a newline in
// the input is code 0Ah, which adds a glyph of its own.
std::string glyphs(const codes &list) {
  std::string text;
  for (const std::uint16_t code : list) {
    std::uint8_t record[34] = {};
    read_character_pattern(code, record);
    text += reference_rows(record);
  }
  return text;
}

// The status is the exit status, or -1 where the shell did not exit normally.
struct run_result {
  std::string out;
  std::string err;
  int status;
};

class cgdots : public test_folder {
protected:
  // Runs cgdots in the test's folder with args (shell words) and input on
  // standard input; stdout_to redirects standard output instead.
  run_result run(const std::string &args, const std::string &input = "",
                 const std::string &stdout_to = "") {
    // Written on each run, even when empty, so that a run without files finds an end of input
    // instead of waiting on a terminal.
    write_all(dir / ".stdin", input);
    // The arguments stand unquoted for the shell to split, so a name with spaces needs its own
    // quotes. With stdout_to, which is a whole redirection such as >&-, this run does not write
    // .stdout, and the out it returns has no meaning.
    const std::string command = "cd '" + dir.string() + "' && '" CGDOTS_BINARY "' " + args +
                                " <.stdin 2>.stderr " +
                                (stdout_to.empty() ? ">.stdout" : stdout_to);
    const int status = std::system(command.c_str());
    return {read_all(dir / ".stdout"), read_all(dir / ".stderr"),
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }
};

// 82h A0h is one Shift_JIS character, JIS code 2422h. File b has no newline at its end, so the
// next file's first glyph follows directly.
TEST_F(cgdots, prints_the_named_files_in_order) {
  file("a", "A\n");
  file("b", "\x82\xA0");
  const run_result r = run("a b a");
  EXPECT_EQ(r.out, glyphs({0x41, 0x0A, 0x2422, 0x41, 0x0A}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// The second run has both a file and standard input, and the input must leave no trace in the
// output.
TEST_F(cgdots, reads_standard_input_only_when_no_file_is_named) {
  file("a", "A");
  EXPECT_EQ(run("", "\x82\xA0\n").out, glyphs({0x2422, 0x0A}));
  EXPECT_EQ(run("a", "\x82\xA0\n").out, glyphs({0x41}));
  const run_result empty = run("");
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.status, 0);
}

// A dash and --help are plain file names to this program. One bad input is enough for status 1,
// though the good files around it are still printed.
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
  // The literal is split because a hex escape takes in all hex digits after it, and C and D are
  // hex digits.
  file("stopped", "AB\x1a"
                  "CD\n");
  EXPECT_EQ(run("crlf").out, run("lf").out);
  // Ctrl-Z ends the file it stands in, not the run: CD is dropped and the next file is printed
  // whole.
  EXPECT_EQ(run("stopped lf").out, glyphs({0x41, 0x42}) + run("lf").out);
}

TEST_F(cgdots, prints_every_byte_of_long_lines_and_nul) {
  // 600 bytes and a newline: a pair straddles each 255-byte chunk's end.
  std::string line = "a";
  // The single a puts each pair's lead byte at an odd offset.
  codes expected = {0x61};
  while (line.size() < 600) {
    line += "\x88\x9F";
    // 88h 9Fh in Shift_JIS is JIS code 3021h.
    expected.push_back(0x3021);
  }
  // The s suffix keeps the NUL and what follows it; as a plain C string the literal would end
  // after x.
  line += "\n"s + "x\0y\n"s;
  expected.insert(expected.end(), {0x0A, 0x78, 0x00, 0x79, 0x0A});
  file("long", line);
  EXPECT_EQ(run("long").out, glyphs(expected));
}

TEST_F(cgdots, reports_a_failed_write) {
  file("a", std::string(100000, 'A'));
  // /dev/full fails each write for lack of space, while >&- starts the program with no standard
  // output at all. The two must be told apart by the system's message.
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
  // Twice the input is enough room: a pair stays two bytes, and a half-width katakana grows from
  // one byte to two.
  std::string euc(sjis.size() * 2, '\0');
  char *in = const_cast<char *>(sjis.data());
  char *out = euc.data();
  std::size_t in_left = sjis.size(), out_left = euc.size();
  const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  EXPECT_NE(result, static_cast<std::size_t>(-1)) << "the sample is not Shift_JIS";
  // out_left is the room not used, so this cuts the string to what was converted.
  euc.resize(euc.size() - out_left);
  codes list;
  // Turns EUC-JP into the codes the program uses. A byte after 8Eh is taken as it is, so 8Eh B1h
  // gives B1h. A pair loses the high bit of both bytes: A4A2h - 8080h = 2422h. CR is skipped, as
  // text mode drops it.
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

// The output of cgdots run in the test's folder, read as it comes.
class output_stream {
public:
  explicit output_stream(const std::string &command) : pipe(popen(command.c_str(), "r")) {}
  // Closes the pipe if a test stopped before ends_well(), which clears the pointer so that it is
  // not closed twice.
  ~output_stream() {
    if (pipe)
      pclose(pipe);
  }
  // Whether the next bytes are text.
  bool next_is(const std::string &text) {
    // The read waits until the whole length has come or the output ends, so output that is too
    // short counts as different.
    buffer.resize(text.size());
    return std::fread(buffer.data(), 1, text.size(), pipe) == text.size() && buffer == text;
  }
  // Whether the output has ended, and cgdots with exit status 0.
  bool ends_well() {
    // One byte too many makes this false. Call it last, since it closes the pipe.
    const bool ended = std::fgetc(pipe) == EOF;
    const int status = pclose(pipe);
    pipe = nullptr;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

private:
  std::FILE *pipe;
  std::string buffer;
};

TEST_F(cgdots, prints_a_ten_megabyte_line_glyph_by_glyph) {
  file("line", std::string(10'000'000, 'a'));
  output_stream out("'" CGDOTS_BINARY "' '" + (dir / "line").string() + "'");
  // 1000 blocks of 10000 glyphs make up the ten million characters. Comparing block by block
  // avoids holding the whole output in memory.
  std::string block;
  for (int i = 0; i < 10'000; ++i)
    block += glyphs({0x61});
  for (int i = 0; i < 1'000; ++i)
    ASSERT_TRUE(out.next_is(block)) << "at block " << i;
  EXPECT_TRUE(out.ends_well());
}

TEST_F(cgdots, prints_any_bytes_as_text_mode_and_the_scanner_read_them) {
  // In the first string Ctrl-Z comes in its natural place, so the bytes from 1Bh on must not be
  // printed. The second moves it to the end, so that the other 255 are.
  std::string every_byte, ctrl_z_last, random_bytes;
  for (int b = 0; b < 256; ++b)
    every_byte += static_cast<char>(b);
  for (int b = 0; b < 256; ++b)
    if (b != 0x1A)
      ctrl_z_last += static_cast<char>(b);
  ctrl_z_last += "\x1a";
  // The seed is constant and the generator's sequence is set by the C++ standard, so a failure can
  // be repeated.
  std::mt19937 random(1998);
  for (int i = 0; i < 200'000; ++i) {
    const auto byte = static_cast<char>(random() % 256);
    random_bytes += byte == 0x1A ? '\0' : byte; // a Ctrl-Z would end it at once
  }
  for (const std::string &bytes : {every_byte, ctrl_z_last, random_bytes}) {
    const run_result r = run(file("bytes", bytes));
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.out, glyphs(model_codes(model_text_mode(bytes)))) << bytes.size() << " bytes";
  }
}

TEST_F(cgdots, ends_quietly_on_a_closed_pipe_as_cat_does) {
  // Far more than a pipe holds, so the program is still writing when head leaves.
  file("big", std::string(2'000'000, 'a'));
  // bash reports each side's status, 141 for a death by SIGPIPE.
  const auto status_before_head = [&](const std::string &program) {
    // The backslash keeps the outer shell from expanding PIPESTATUS, which only the inner bash
    // knows.
    const std::string command =
        "cd '" + dir.string() + "' && bash -c \"'" + program +
        "' big 2>.stderr | head -c 10 >/dev/null; exit \\${PIPESTATUS[0]}\"";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const int cat_status = status_before_head("cat");
  EXPECT_EQ(status_before_head(CGDOTS_BINARY), cat_status);
  // Each run overwrites .stderr, so this reads what cgdots wrote, not cat.
  EXPECT_EQ(read_all(dir / ".stderr"), "");
}

TEST_F(cgdots, reports_a_read_that_fails_part_way_and_reads_the_next_file) {
  file("a", "A");
  file("b", "BCDEFGH\n");
  file("c", "C");
  // The shim makes reads of b fail once its first 3 bytes are delivered.
  const std::string command =
      "cd '" + dir.string() +
      "' && LD_PRELOAD='" CGDOTS_FAILING_READ "' CGDOTS_FAIL_NAME=b CGDOTS_FAIL_AFTER=3 "
      "ASAN_OPTIONS=verify_asan_link_order=0 '" CGDOTS_BINARY "' a b c >.stdout 2>.stderr";
  // The three bytes read before the error, BCD, must be printed, then file c. The ASAN option lets
  // a sanitized build start with another library loaded ahead of its runtime.
  const int status = std::system(command.c_str());
  EXPECT_EQ(read_all(dir / ".stdout"), glyphs({0x41, 0x42, 0x43, 0x44, 0x43}));
  EXPECT_EQ(read_all(dir / ".stderr"), "cgdots: b: Input/output error\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

// More than 4 GiB on standard input, nearly all of it CR bytes, which text
// mode drops: the few characters among them must come out, and no more.
TEST_F(cgdots, streams_more_than_four_gigabytes_in_constant_memory) {
  int to_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  const fs::path out = dir / "out";
  const pid_t child = fork();
  // The child must close its copy of the write end, or it would hold its own input open and never
  // see the end. The _exit is reached only if the program cannot be started.
  if (child == 0) {
    dup2(to_child[0], 0);
    close(to_child[0]);
    close(to_child[1]);
    std::freopen(out.c_str(), "w", stdout);
    execl(CGDOTS_BINARY, CGDOTS_BINARY, static_cast<char *>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  const std::string returns(1 << 20, '\r');
  const auto put = [&](const std::string &bytes) {
    // A write to a pipe may take fewer bytes than it was given.
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(to_child[1], bytes.data() + done, bytes.size() - done);
      ASSERT_GT(n, 0);
      done += static_cast<std::size_t>(n);
    }
  };
  put("A\x82");
  for (int mib = 0; mib < 4 * 1024; ++mib)
    put(returns);
  put("\xA0"); // the pair straddles 4 GiB of CRs and is still one character
  for (int mib = 0; mib < 64; ++mib)
    put(returns);
  put("z");
  close(to_child[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_all(out), glyphs({0x41, 0x2422, 0x7A}));
  rusage usage{};
  // Reports the largest child waited for so far, in kB on Linux, so it has to come after waitpid.
  // The limit is 16 MiB, against more than 4 GiB of input.
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, 16 * 1024) << "kB at the most";
}

TEST_F(cgdots, prints_each_line_from_a_pipe_before_it_waits_for_the_next) {
  int to_child[2], from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]})
      close(fd);
    execl(CGDOTS_BINARY, CGDOTS_BINARY, static_cast<char *>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  // With the parent's copy closed, the read below returns 0 if the child ends early.
  close(from_child[1]);
  ASSERT_EQ(write(to_child[1], "A\n", 2), 2);
  // The input stays open: the glyphs must come without its end.
  const std::string expected = glyphs({0x41, 0x0A});
  std::string got;
  while (got.size() < expected.size()) {
    pollfd ready{from_child[0], POLLIN, 0};
    // Ten seconds without output ends the loop, and the comparison at the end then fails with what
    // had arrived.
    if (poll(&ready, 1, 10'000) != 1)
      break;
    char block[512];
    const ssize_t n = read(from_child[0], block, sizeof block);
    if (n <= 0)
      break;
    got.append(block, static_cast<std::size_t>(n));
  }
  // Closing the input lets the child finish; waiting for it first would never end.
  close(to_child[1]);
  close(from_child[0]);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(got, expected);
}

} // namespace
