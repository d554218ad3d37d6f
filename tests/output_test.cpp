// Standard output as its reader sees it. Through a pipe, with the hand-over
// of pages on and off, the bytes are those written into a file, whether the
// reader copies them out or passes the pages onward and reads them late;
// where the system refuses the hand-over, plain writes carry on; a write
// that takes nothing is an error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/host/pipe_hand_over.h"
#include "support/bytes.h"
#include "support/environment.h"
#include "support/run_program.h"
#include "support/test_folder.h"

namespace {

using namespace std::chrono_literals;

// Text whose output runs to some 10 MB, across many blocks and huge pages:
// every one-byte code but Ctrl-Z (which ends the text), every pair a lead
// byte starts, then lines of kanji, kana and ASCII.
std::string mixed_text() {
  std::string text;
  for (int byte = 0; byte < 256; ++byte)
    if (byte != 0x1A)
      text += static_cast<char>(byte);
  text += every_lead_byte_pair();
  while (text.size() < 200'000)
    text += "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 .TH cgdots 1\n";
  return text;
}

// The environment for cgdots under the shim, with settings.
std::vector<std::string> shim_env(std::vector<std::string> settings) {
  const char *asan = std::getenv("ASAN_OPTIONS");
  settings.push_back("LD_PRELOAD=" CGDOTS_FAULT_SHIM);
  // The shim is loaded before the sanitizers' runtime.
  settings.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                     ":verify_asan_link_order=0");
  return settings;
}

// A reader that copies the bytes out of the pipe as they come.
std::string read_copying(int fd) {
  std::string text;
  char block[65536];
  for (ssize_t count; (count = ::read(fd, block, sizeof block)) != 0;) {
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      break;
    text.append(block, static_cast<std::size_t>(count));
  }
  return text;
}

// A reader that passes the pipe's pages onward into a pipe of its own, as
// splice-based tools do, and reads that one only once it is full, a little
// later each time: each page waits there while cgdots goes on writing.
std::string read_late(int fd) {
  int held[2];
  if (::pipe2(held, O_CLOEXEC | O_NONBLOCK) != 0)
    return "(no pipe)";
  ::fcntl(held[1], F_SETPIPE_SZ, 1 << 20);
  std::string text;
  char block[65536];
  const auto read_held = [&] {
    const ssize_t count = ::read(held[0], block, sizeof block);
    if (count > 0)
      text.append(block, static_cast<std::size_t>(count));
    return count > 0;
  };
  for (;;) {
    const ssize_t moved =
        ::splice(fd, nullptr, held[1], nullptr, 1 << 20, SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
    if (moved > 0)
      continue;
    if (moved == 0 || errno != EAGAIN)
      break;
    pollfd input{fd, POLLIN, 0};
    if (::poll(&input, 1, 0) == 1 && (input.revents & (POLLIN | POLLHUP))) {
      // Ours is full, and bytes wait in cgdots's pipe or cgdots has ended
      // (a full pipe to splice into is refused even at the end): take its
      // oldest.
      std::this_thread::sleep_for(200us);
      read_held();
    } else {
      ::poll(&input, 1, 10'000); // until cgdots writes more, or ends
    }
  }
  ::close(held[1]);
  while (read_held()) {
  }
  ::close(held[0]);
  return text;
}

// A reader that takes a few bytes and leaves.
std::string read_a_little(int fd) {
  char block[10];
  const ssize_t count = ::read(fd, block, sizeof block);
  return std::string(block, static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
}

struct piped_output {
  std::string out;
  std::string err;
  int status = -1;
  long handed = 0; // bytes that vmsplice() handed over
};

class output : public test_folder {
protected:
  // What cgdots writes of the named file into a file.
  std::string into_a_file(const std::string &name) {
    const program_result r = run_program(
        {CGDOTS_BINARY, name}, {.dir = dir.string(), .stdout_file = (dir / "out").string()});
    EXPECT_EQ(r.status, 0);
    return read_all(dir / "out");
  }

  // What reader gets of cgdots's output of the named file through a pipe,
  // cgdots running under the shim with settings.
  piped_output run_into_a_pipe(const std::string &name, std::vector<std::string> settings,
                               std::string (*reader)(int), bool sigpipe_ignored = false) {
    const std::string log = (dir / "handed").string();
    settings.push_back("CGDOTS_HANDED_LOG=" + log);
    int pipe_fds[2];
    EXPECT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    running_program cgdots(
        {CGDOTS_BINARY, (dir / name).string()},
        {.env = shim_env(settings), .stdout_fd = pipe_fds[1], .sigpipe_ignored = sigpipe_ignored});
    ::close(pipe_fds[1]);
    piped_output result;
    result.out = reader(pipe_fds[0]);
    ::close(pipe_fds[0]);
    const program_result ended = cgdots.wait();
    result.status = ended.status;
    result.err = ended.err;
    std::istringstream lines(read_all(log));
    for (long count; lines >> count;)
      result.handed += count;
    return result;
  }
};

struct pipe_case {
  const char *name;
  std::vector<std::string> settings;
  std::string (*reader)(int);
  bool hands_over;
};

void PrintTo(const pipe_case &c, std::ostream *out) { *out << c.name; }

class through_a_pipe : public output, public testing::WithParamInterface<pipe_case> {};

TEST_P(through_a_pipe, gives_the_bytes_written_into_a_file) {
  const pipe_case &c = GetParam();
  const std::string expected = into_a_file(file("text", mixed_text()));
  ASSERT_GT(expected.size(), 8u << 20);
  const piped_output got = run_into_a_pipe("text", c.settings, c.reader);
  EXPECT_EQ(got.status, 0);
  ASSERT_EQ(got.out.size(), expected.size());
  EXPECT_TRUE(got.out == expected) << "the bytes differ";
  if (!c.hands_over)
    EXPECT_EQ(got.handed, 0);
  else if (huge_pages_offered())
    EXPECT_GT(got.handed, 0) << "the hand-over was not used";
  else
    GTEST_SKIP() << "transparent huge pages are off here: the hand-over cannot run";
}

std::string case_name(const testing::TestParamInfo<pipe_case> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    readers, through_a_pipe,
    testing::Values(
        pipe_case{"handed_over_to_a_reader_that_copies", {}, read_copying, true},
        pipe_case{"handed_over_to_a_reader_that_splices_and_reads_late", {}, read_late, true},
        pipe_case{
            "written_to_a_reader_that_copies", {"CGDOTS_PLAIN_WRITES=1"}, read_copying, false},
        pipe_case{"written_to_a_reader_that_splices_and_reads_late",
                  {"CGDOTS_PLAIN_WRITES=1"},
                  read_late,
                  false}),
    case_name);

// Where the system refuses the hand-over, at once or part-way through a
// block, or refuses or withholds huge pages, the rest goes by plain writes.
INSTANTIATE_TEST_SUITE_P(
    refusals, through_a_pipe,
    testing::Values(
        pipe_case{"vmsplice_refused_at_once", {"CGDOTS_REFUSE_VMSPLICE_AFTER=0"}, read_late, false},
        pipe_case{"vmsplice_refused_part_way", {"CGDOTS_REFUSE_VMSPLICE_AFTER=7"}, read_late, true},
        pipe_case{"huge_pages_refused", {"CGDOTS_REFUSE_HUGE_PAGES=1"}, read_late, false},
        pipe_case{"huge_pages_withheld", {"CGDOTS_WITHHOLD_HUGE_PAGES=1"}, read_late, false}),
    case_name);

TEST_F(output, what_came_before_a_wait_arrives_after_blocks_were_handed_over) {
  // Some 4 MB of glyphs, more than a huge page, then a line; the input
  // stays open.
  std::string text;
  for (int i = 0; i < 30'000; ++i)
    text += "\x88\x9F";
  text += "A\n";
  const std::string expected = into_a_file(file("text", text));
  running_program cgdots({CGDOTS_BINARY});
  ASSERT_TRUE(cgdots.put(text));
  const std::string got = cgdots.read_output(expected.size(), 20s);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the bytes differ";
  EXPECT_EQ(cgdots.wait().status, 0);
}

// Input that comes in bursts, with pauses: each pause flushes a partial
// block, whose bytes the next burst writes again where they lay. A reader
// that passes the pages onward and reads them late must get the bytes as
// they were when flushed.
TEST_F(output, bursts_with_pauses_reach_a_reader_that_splices_and_reads_late) {
  // First more than a huge page of glyphs, so that the hand-over is under
  // way, then short lines, each on its own.
  std::string first;
  for (int i = 0; i < 30'000; ++i)
    first += "\x88\x9F";
  first += "A\n";
  std::vector<std::string> bursts = {first};
  for (int line = 0; line < 40; ++line)
    bursts.push_back("\x82\xA0" + std::to_string(line) + "\n");
  std::string text;
  for (const std::string &burst : bursts)
    text += burst;
  const std::string expected = into_a_file(file("text", text));
  int out_fds[2];
  ASSERT_EQ(::pipe2(out_fds, O_CLOEXEC), 0);
  running_program cgdots({CGDOTS_BINARY, "/dev/stdin"},
                         {.env = shim_env({}), .stdout_fd = out_fds[1]});
  ::close(out_fds[1]);
  // The input is written from another thread, which leaves the program to
  // this one once it has closed it.
  std::thread writer([&] {
    for (const std::string &burst : bursts) {
      if (!cgdots.put(burst))
        break;
      std::this_thread::sleep_for(20ms);
    }
    cgdots.close_input();
  });
  const std::string got = read_late(out_fds[0]);
  writer.join();
  ::close(out_fds[0]);
  const program_result ended = cgdots.wait();
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.err, "");
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the bytes differ";
}

TEST_F(output, a_closed_pipe_is_a_failed_write_where_sigpipe_is_ignored) {
  file("text", mixed_text());
  for (const bool plain : {false, true}) {
    const piped_output got = run_into_a_pipe(
        "text",
        plain ? std::vector<std::string>{"CGDOTS_PLAIN_WRITES=1"} : std::vector<std::string>{},
        read_a_little, true);
    EXPECT_EQ(got.err, "cgdots: standard output: Broken pipe\n") << plain;
    EXPECT_EQ(got.status, 1) << plain;
  }
}

TEST_F(output, a_write_that_takes_nothing_is_an_error) {
  file("text", "A\n");
  for (const bool into_file : {true, false}) {
    const program_result r = run_program({CGDOTS_BINARY, "text"},
                                         {.env = shim_env({"CGDOTS_WRITE_TAKES_NOTHING=1"}),
                                          .dir = dir.string(),
                                          .stdout_file = into_file ? (dir / "out").string() : ""});
    EXPECT_EQ(r.err, "cgdots: standard output: No space left on device\n") << into_file;
    EXPECT_EQ(r.status, 1) << into_file;
  }
}

} // namespace
