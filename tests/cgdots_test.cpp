// The built program, run as a user runs it.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "font/character_generator.h"
#include "font/character_set.h"
#include "support/builtin_glyphs.h"
#include "support/iconv_codes.h"
#include "support/model.h"
#include "support/reference.h"
#include "support/run_program.h"
#include "support/test_folder.h"
#include "support/test_names.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::chrono_literals;
using codes = std::vector<std::uint16_t>;

class cgdots : public test_folder {
protected:
  // Runs cgdots in the test's folder with args and input on standard input.
  program_result run(const std::vector<std::string> &args, const std::string &input = "",
                     program_options options = {}) {
    std::vector<std::string> argv = {CGDOTS_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    options.input = input;
    options.dir = dir.string();
    return run_program(argv, options);
  }
};

TEST_F(cgdots, prints_the_named_files_in_order) {
  file("a", "A\n");
  file("b", "\x82\xA0");
  const program_result r = run({"a", "b", "a"});
  EXPECT_EQ(r.out, builtin_glyphs({0x41, 0x0A, 0x2422, 0x41, 0x0A}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(cgdots, reads_standard_input_only_when_no_file_is_named) {
  file("a", "A");
  EXPECT_EQ(run({}, "\x82\xA0\n").out, builtin_glyphs({0x2422, 0x0A}));
  EXPECT_EQ(run({"a"}, "\x82\xA0\n").out, builtin_glyphs({0x41}));
  const program_result empty = run({});
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.status, 0);
}

TEST_F(cgdots, reports_inputs_it_cannot_read_and_goes_on) {
  file("a", "A");
  file("c", "C");
  fs::create_directory(dir / "folder");
  const program_result r = run({"a", "missing", "folder", "-", "--help", "c"});
  EXPECT_EQ(r.out, builtin_glyphs({0x41, 0x43}));
  EXPECT_EQ(r.err, "cgdots: missing: No such file or directory\n"
                   "cgdots: folder: Is a directory\n"
                   "cgdots: -: No such file or directory\n"
                   "cgdots: --help: No such file or directory\n");
  EXPECT_EQ(r.status, 1);
}

// Kanji over and over, then a two-byte character after every count of
// one-byte ones up to two windows of 64 bytes, and stray lead bytes: the
// texts are cached, then copied by whichever build of the copying loop the
// processor calls for, one glyph or a window of glyphs at a time; a pair
// lands at every place in a window, the last byte among them, where its
// second byte is the next window's first.
std::string text_for_every_loop() {
  std::string text;
  for (int line = 0; line < 100; ++line)
    text += "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\r\n";
  for (int round = 0; round < 2; ++round) {
    for (int ones = 0; ones <= 130; ++ones)
      text += std::string(static_cast<std::size_t>(ones), "Ab/ "[ones % 4]) + "\x82\xa0";
    for (int leads = 1; leads <= 70; ++leads)
      text += std::string(static_cast<std::size_t>(leads), '\x81') + "x";
  }
  return text;
}

// What glibc finds out about the processor chooses the loop; a processor
// without AVX-512 or without AVX2 must get the same bytes. (glibc's tunable
// hides a feature from glibc; a clang build asks the processor itself.)
TEST_F(cgdots, prints_the_same_bytes_whichever_loop_the_processor_takes) {
  const std::string text = text_for_every_loop();
  file("mixed", text);
  const std::string expected = builtin_glyphs(model_codes(model_text_mode(text)));
  for (const char *hidden : {"", "-AVX512BW", "-AVX2"}) {
    SCOPED_TRACE(hidden);
    const program_result r =
        run({"mixed"}, "", {.env = {std::string("GLIBC_TUNABLES=glibc.cpu.hwcaps=") + hidden}});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == expected) << "the output differs from the model's";
  }
#ifdef CGDOTS_QEMU_X86_64
  const program_result nehalem = run_program(
      {CGDOTS_QEMU_X86_64, "-cpu", "Nehalem", CGDOTS_BINARY, "mixed"}, {.dir = dir.string()});
  EXPECT_EQ(nehalem.signal, 0);
  EXPECT_EQ(nehalem.status, 0);
  EXPECT_TRUE(nehalem.out == expected) << "the output differs from the model's";
#endif
}

// If cgdots read on, it would read its own output back as input without end.
TEST_F(cgdots, refuses_an_input_that_is_its_own_output_and_prints_the_others) {
  file("a", "A");
  file("b", "B");
  file("f", "F");
  const std::string program = "'" CGDOTS_BINARY "'";
  const program_result named =
      run_program({"/bin/sh", "-c", program + " a f b >> f"}, {.dir = dir.string()});
  EXPECT_EQ(named.err, "cgdots: f: input file is output file\n");
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(read_all(dir / "f"), "F" + builtin_glyphs({0x41, 0x42}));
  const program_result standard =
      run_program({"/bin/sh", "-c", program + " < a >> a"}, {.dir = dir.string()});
  EXPECT_EQ(standard.err, "cgdots: standard input: input file is output file\n");
  EXPECT_EQ(standard.status, 1);
  EXPECT_EQ(read_all(dir / "a"), "A");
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
  EXPECT_EQ(run({"crlf"}).out, run({"lf"}).out);
  EXPECT_EQ(run({"stopped", "lf"}).out, builtin_glyphs({0x41, 0x42}) + run({"lf"}).out);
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
  EXPECT_EQ(run({"long"}).out, builtin_glyphs(expected));
}

TEST_F(cgdots, reports_a_failed_write) {
  file("a", std::string(100000, 'A'));
  const program_result full = run({"a"}, "", {.stdout_file = "/dev/full"});
  EXPECT_EQ(full.err, "cgdots: standard output: No space left on device\n");
  EXPECT_EQ(full.status, 1);
  const program_result closed = run({"a"}, "", {.stdout_closed = true});
  EXPECT_EQ(closed.err, "cgdots: standard output: Bad file descriptor\n");
  EXPECT_EQ(closed.status, 1);
}

// The codes of Shift_JIS text, decoded by glibc through EUC-JP.
codes codes_by_iconv(const std::string &sjis) {
  const std::string euc = euc_jp_by_iconv(sjis).value_or("");
  EXPECT_FALSE(euc.empty()) << "the sample is not Shift_JIS";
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
  const program_result r = run({CGDOTS_SAMPLE});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, builtin_glyphs(codes_by_iconv(sample)));
}

// The shell command in the manual's display that holds marker, as a reader
// would copy it: with the roff escapes it uses undone and the prompt left
// out.
std::string manual_example(const std::string &marker) {
  std::istringstream page(read_all(CGDOTS_MANUAL));
  std::string line, example;
  bool in_display = false;
  while (std::getline(page, line)) {
    if (line.starts_with(".Bd -literal")) {
      in_display = true;
      example.clear();
    } else if (line == ".Ed") {
      if (example.find(marker) != std::string::npos)
        break;
      in_display = false;
    } else if (in_display) {
      example += line + "\n";
    }
  }
  std::string command;
  for (std::size_t i = 0; i < example.size(); ++i) {
    if (example[i] != '\\')
      command += example[i];
    else if (example.compare(i, 2, "\\-") == 0)
      command += '-', ++i;
    else if (example.compare(i, 2, "\\e") == 0)
      command += '\\', ++i;
    else
      ADD_FAILURE() << "a roff escape this test does not undo: " << example.substr(i, 4);
  }
  EXPECT_TRUE(command.starts_with("$ ")) << command;
  return command.substr(2);
}

// The glyphs of cgdots's output, each with its empty line.
std::vector<std::string> split_glyphs(const std::string &text) {
  std::vector<std::string> list;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find("\n\n", at), text.size() - 2) + 2;
    list.push_back(text.substr(at, end - at));
    at = end;
  }
  return list;
}

// Every Shift_JIS pair that glibc converts to a JIS X 0208 code, in order:
// the pairs of all lead bytes that convert, tried one by one.
codes jis_x_0208_by_iconv() {
  codes list;
  for (int lead = 0x81; lead <= 0xEF; ++lead)
    for (int second = 0x40; second <= 0xFC && is_lead_byte(lead); ++second)
      if (const std::uint16_t code = jis_by_iconv(static_cast<unsigned>(lead << 8 | second)))
        list.push_back(code);
  return list;
}

TEST_F(cgdots, the_manual_s_font_table_prints_each_jis_x_0208_character_once) {
  const codes every = jis_x_0208_by_iconv();
  ASSERT_EQ(every.size(), 6879u) << "JIS X 0208 has 6879 characters";
  const std::string command = manual_example("table.txt");
  const std::string bin = fs::path(CGDOTS_BINARY).parent_path().string();
  const program_result r =
      run_program({"bash", "-c", "set -o pipefail\n" + command},
                  {.env = {"PATH=" + bin + ":" + std::getenv("PATH")}, .dir = dir.string()});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // Glyph by glyph: a diff of the whole texts would be too big to print.
  const std::vector<std::string> got = split_glyphs(read_all(dir / "table.txt"));
  ASSERT_EQ(got.size(), every.size()) << "glyphs from\n" << command;
  for (std::size_t i = 0; i < every.size(); ++i)
    ASSERT_EQ(got[i], builtin_glyphs({every[i]}))
        << "glyph " << i << ", code " << std::hex << every[i];
}

TEST_F(cgdots, prints_a_ten_megabyte_line_glyph_by_glyph) {
  file("line", std::string(10'000'000, 'a'));
  running_program program({CGDOTS_BINARY, (dir / "line").string()});
  std::string block;
  for (int i = 0; i < 10'000; ++i)
    block += builtin_glyphs({0x61});
  for (int i = 0; i < 1'000; ++i)
    ASSERT_EQ(program.read_output(block.size(), 60s), block) << "at block " << i;
  const program_result end = program.wait();
  EXPECT_EQ(end.out, "");
  EXPECT_EQ(end.status, 0);
}

TEST_F(cgdots, prints_any_bytes_as_text_mode_and_the_scanner_read_them) {
  std::string every_byte, ctrl_z_last, random_bytes;
  for (int b = 0; b < 256; ++b)
    every_byte += static_cast<char>(b);
  for (int b = 0; b < 256; ++b)
    if (b != 0x1A)
      ctrl_z_last += static_cast<char>(b);
  ctrl_z_last += "\x1a";
  std::mt19937 random(1998);
  for (int i = 0; i < 200'000; ++i) {
    const auto byte = static_cast<char>(random() % 256);
    random_bytes += byte == 0x1A ? '\0' : byte; // a Ctrl-Z would end it at once
  }
  for (const std::string &bytes : {every_byte, ctrl_z_last, random_bytes}) {
    const program_result r = run({file("bytes", bytes)});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.out, builtin_glyphs(model_codes(model_text_mode(bytes))))
        << bytes.size() << " bytes";
  }
}

TEST_F(cgdots, ends_quietly_on_a_closed_pipe_as_cat_does) {
  file("big", std::string(2'000'000, 'a'));
  // As `| head -c 10`; run_program starts each with SIGPIPE at its default.
  const program_options head = {.dir = dir.string(), .stdout_limit = 10};
  const program_result cat = run_program({"cat", "big"}, head);
  ASSERT_EQ(cat.signal, SIGPIPE);
  const program_result r = run_program({CGDOTS_BINARY, "big"}, head);
  EXPECT_EQ(r.signal, cat.signal);
  EXPECT_EQ(r.status, cat.status);
  EXPECT_EQ(r.err, "");
}

TEST_F(cgdots, reports_a_read_that_fails_part_way_and_reads_the_next_file) {
  file("a", "A");
  file("b", "BCDEFGH\n");
  file("c", "C");
  // The shim makes reads of b fail once its first 3 bytes are delivered.
  const program_result r =
      run({"a", "b", "c"}, "",
          {.env = {"LD_PRELOAD=" CGDOTS_FAULT_SHIM, "CGDOTS_FAIL_NAME=b", "CGDOTS_FAIL_AFTER=3",
                   "ASAN_OPTIONS=verify_asan_link_order=0"}});
  EXPECT_EQ(r.out, builtin_glyphs({0x41, 0x42, 0x43, 0x44, 0x43}));
  EXPECT_EQ(r.err, "cgdots: b: Input/output error\n");
  EXPECT_EQ(r.status, 1);
}

// More than 4 GiB on standard input, nearly all of it CR bytes, which text
// mode drops: the few characters among them must come out, and no more.
TEST_F(cgdots, streams_more_than_four_gigabytes_in_constant_memory) {
  running_program program({CGDOTS_BINARY});
  const std::string returns(1 << 20, '\r');
  ASSERT_TRUE(program.put("A\x82"));
  for (int mib = 0; mib < 4 * 1024; ++mib)
    ASSERT_TRUE(program.put(returns));
  ASSERT_TRUE(program.put("\xA0")); // the pair straddles 4 GiB of CRs and is still one character
  for (int mib = 0; mib < 64; ++mib)
    ASSERT_TRUE(program.put(returns));
  ASSERT_TRUE(program.put("z"));
  const long peak_kb = program.peak_rss_kb();
  const program_result r = program.wait();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, builtin_glyphs({0x41, 0x2422, 0x7A}));
  EXPECT_GT(peak_kb, 0);
  EXPECT_LT(peak_kb, 16 * 1024) << "kB at the most";
}

// Each part comes from a pipe after the glyphs of the parts before it are out:
// what a part brings must come out before the program waits again, and no
// byte of an earlier read may come out twice.
struct burst_case {
  const char *what;
  std::vector<std::string> parts;
};

class cgdots_bursts : public test_folder, public testing::WithParamInterface<burst_case> {};

TEST_P(cgdots_bursts, prints_each_burst_before_it_waits_for_the_next) {
  running_program program({CGDOTS_BINARY});
  std::string all;
  for (const std::string &part : GetParam().parts) {
    ASSERT_TRUE(program.put(part));
    const std::string expected = builtin_glyphs(model_codes(model_text_mode(part)));
    EXPECT_EQ(program.read_output(expected.size(), 10s), expected) << "after " << all.size();
    all += part;
  }
  const program_result end = program.wait();
  EXPECT_EQ(end.out, "");
  EXPECT_EQ(end.err, "");
  EXPECT_EQ(end.status, 0);
}

// Lines of 16 bytes: a line in the read before a short one lies where the
// short one ends.
std::string lines_of_16(std::size_t size) {
  std::string text;
  while (text.size() < size)
    text += "0123456789abcde\n";
  return text.substr(0, size);
}

INSTANTIATE_TEST_SUITE_P(
    cases, cgdots_bursts,
    testing::Values(
        burst_case{"carriage returns after the newline", {"abc\n\r", "d\r\r", "\r\ne\n\r\r"}},
        // A line after the first of a read, and a CR, fill a window of 64 bytes.
        burst_case{"a carriage return after a line handed on in place",
                   {"a\n" + std::string(62, 'x') + "\n\r", "y\n"}},
        burst_case{"a short read over the lines of the block before",
                   {lines_of_16(65536), "A", "B\nC", "D\n", lines_of_16(4096), "E\nF"}}),
    [](const auto &test) { return test_name(test.param.what); });

// Lines that come together go out together: the glyphs are written a block
// at a time, not a line at a time.
TEST_F(cgdots, writes_lines_that_come_together_in_few_writes) {
  std::string lines;
  for (int line = 0; line < 2000; ++line)
    lines += "ab\n";
  const std::string log = (dir / "written").string();
  const program_result r =
      run({}, lines,
          {.env = {"LD_PRELOAD=" CGDOTS_FAULT_SHIM, "CGDOTS_WRITTEN_LOG=" + log,
                   "ASAN_OPTIONS=verify_asan_link_order=0"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.size(), 2000 * builtin_glyphs({0x61, 0x62, 0x0A}).size());
  const std::string written = read_all(log);
  EXPECT_LT(std::count(written.begin(), written.end(), '\n'), 100);
}

TEST_F(cgdots, prints_each_line_from_a_pipe_before_it_waits_for_the_next) {
  running_program program({CGDOTS_BINARY});
  ASSERT_TRUE(program.put("A\n"));
  // The input stays open: the glyphs must come without its end.
  const std::string line = builtin_glyphs({0x41, 0x0A});
  EXPECT_EQ(program.read_output(line.size(), 10s), line);
  ASSERT_TRUE(program.put("\x82\xA0"));
  const program_result end = program.wait();
  EXPECT_EQ(end.out, builtin_glyphs({0x2422}));
  EXPECT_EQ(end.status, 0);
}

} // namespace
