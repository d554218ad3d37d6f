// What cgfont refuses to write: its own inputs, and binary onto a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/cgfont_support.h"

namespace {

class cgfont_target : public cgfont_folder {};

struct own_input_case {
  const char *what;
  std::vector<std::string> args;
  const char *target; // as the message names it
  const char *output; // "picture" or "font"
};

// Every input of every command, through a symbolic and a hard link too: the
// input stays as it was, whatever the command would have made of it.
TEST_F(cgfont_target, refuses_to_replace_any_of_its_inputs) {
  file("other.rom", std::string(crafted.begin(), crafted.end()));
  file("half.fnt", "not read before the refusal");
  file("full.fnt", "not read before the refusal");
  ASSERT_EQ(::symlink("crafted.rom", (dir / "symbolic").c_str()), 0);
  ASSERT_EQ(::link((dir / "crafted.rom").c_str(), (dir / "hard").c_str()), 0);
  const own_input_case cases[] = {
      {"chart",
       {"chart", "crafted.rom", "--png", "crafted.rom", "--rows", "21"},
       "crafted.rom",
       "picture"},
      {"chart, a symbolic link",
       {"chart", "crafted.rom", "--png", "symbolic"},
       "symbolic",
       "picture"},
      {"chart, a hard link", {"chart", "crafted.rom", "--png", "hard"}, "hard", "picture"},
      {"diff, the first image",
       {"diff", "crafted.rom", "other.rom", "--png", "crafted.rom"},
       "crafted.rom",
       "picture"},
      {"diff, the second image",
       {"diff", "other.rom", "crafted.rom", "--png", "hard"},
       "hard",
       "picture"},
      {"convert",
       {"convert", "crafted.rom", "-o", "crafted.rom", "--to", "bmp"},
       "crafted.rom",
       "font"},
      {"convert, a link",
       {"convert", "crafted.rom", "-o", "symbolic", "--to", "rom"},
       "symbolic",
       "font"},
      {"convert, the half-width FONTX2",
       {"convert", "--fontx2", "half.fnt", "full.fnt", "-o", "half.fnt", "--to", "rom"},
       "half.fnt",
       "font"},
      {"convert, the full-width FONTX2",
       {"convert", "--fontx2", "half.fnt", "full.fnt", "-o", "full.fnt", "--to", "bdf"},
       "full.fnt",
       "font"},
  };
  for (const own_input_case &c : cases) {
    const program_result r = cgfont(c.args);
    EXPECT_EQ(r.status, status_trouble) << c.what;
    EXPECT_EQ(r.err, std::string("cgfont: ") + c.target + ": the " + c.output +
                         " would replace its own input\n")
        << c.what;
    EXPECT_EQ(bytes_of("crafted.rom"), crafted) << c.what;
    EXPECT_EQ(read_all(dir / "half.fnt"), "not read before the refusal") << c.what;
    EXPECT_EQ(read_all(dir / "full.fnt"), "not read before the refusal") << c.what;
  }
}

struct terminal_case {
  std::vector<std::string> args;
  std::string refusal; // empty where the output is text, which a terminal shows
};

TEST_F(cgfont_target, writes_no_binary_onto_a_terminal) {
  const terminal_case cases[] = {
      {{"chart", "--png", "-", "--rows", "21"},
       "cgfont: --png -: standard output is a terminal; name a file or redirect it\n"},
      {{"chart", "--png", "/dev/stdout", "--rows", "21"},
       "cgfont: --png /dev/stdout: standard output is a terminal; name a file or redirect it\n"},
      {{"convert", "-o", "-", "--to", "rom"},
       "cgfont: -o -: standard output is a terminal; name a file or redirect it\n"},
      {{"convert", "-o", "-", "--to", "bmp"},
       "cgfont: -o -: standard output is a terminal; name a file or redirect it\n"},
      {{"convert", "crafted.rom", "-o", "-", "--to", "bdf", "--8x8"}, ""},
  };
  for (const terminal_case &c : cases) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // The terminal is read as it fills, so that text shown on it goes on.
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    std::atomic<bool> ended = false;
    std::size_t shown = 0;
    std::thread screen([&] {
      char bytes[4096];
      for (pollfd ready{master, POLLIN, 0}; !ended;)
        if (::poll(&ready, 1, 50) > 0)
          shown +=
              static_cast<std::size_t>(std::max<ssize_t>(::read(master, bytes, sizeof bytes), 0));
    });
    std::vector<std::string> argv{CGFONT_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const program_result r =
        run_program(argv, {.dir = dir.string(), .stdout_file = ttyname(slave)});
    ended = true;
    screen.join();
    const std::string what = c.args[0] + " " + c.args[c.args.size() - 2];
    EXPECT_EQ(r.err, c.refusal) << what;
    EXPECT_EQ(r.status, c.refusal.empty() ? 0 : status_trouble) << what;
    EXPECT_EQ(shown > 0, c.refusal.empty()) << what;
    ::close(master);
    ::close(slave);
  }
}

// The listing of diff goes to standard output, under any of its names.
TEST_F(cgfont_target, keeps_the_picture_of_diff_off_its_listing) {
  for (const char *name : {"-", "/dev/stdout", "/proc/self/fd/1"}) {
    const program_result r = cgfont({"diff", "crafted.rom", "crafted.rom", "--png", name});
    EXPECT_EQ(r.status, status_trouble) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              std::string("cgfont: --png ") + name +
                  ": standard output carries the listing; name a file for the picture");
  }
}

// The same where standard output is a file and the picture is named for it.
TEST_F(cgfont_target, keeps_the_picture_of_diff_off_a_listing_sent_to_a_file) {
  const int listing = ::open((dir / "X").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(listing, 0);
  const program_result r =
      run_program({CGFONT_BINARY, "diff", "crafted.rom", "crafted.rom", "--png", "X"},
                  {.dir = dir.string(), .stdout_fd = listing});
  ::close(listing);
  EXPECT_EQ(r.status, status_trouble);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "cgfont: --png X: standard output carries the listing; name a file for the picture");
  EXPECT_EQ(read_all(dir / "X"), "");
}

// A name cannot forge a second line of a message, nor send the terminal
// its commands.
TEST_F(cgfont_target, shows_control_bytes_of_a_name_escaped) {
  const program_result r = cgfont({"convert", "-o", "new\nfolder\x1b[2J/x.rom", "--to", "rom"});
  EXPECT_EQ(r.status, status_trouble);
  EXPECT_EQ(r.err, "cgfont: new\\nfolder\\x1B[2J/x.rom: No such file or directory\n");
}

// The same in what cgfont says of a conversion that succeeds: each line of
// standard error is a message of its own, the name in it escaped.
TEST_F(cgfont_target, shows_control_bytes_escaped_in_its_notes_too) {
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "a\nb.bdf", "--to", "bdf"}).status, 0);
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "a\nb.bmp", "--to", "bmp"}).status, 0);
  const std::vector<std::string> commands[] = {
      {"convert", "--bdf", "a\nb.bdf", "-o", "x.rom", "--to", "rom"},
      {"convert", "a\nb.bmp", "-o", "x.bdf", "--to", "bdf", "--8x8"},
      {"convert", "crafted.rom", "-o", "a\nb.bmp", "--to", "bmp"},
      {"diff", "crafted.rom", "a\nb.bmp"},
  };
  for (const std::vector<std::string> &args : commands) {
    const program_result r = cgfont(args);
    const std::string what = args[1] + " " + args[2];
    ASSERT_NE(r.err.find("a\\nb."), std::string::npos) << what << ": " << r.err;
    ASSERT_EQ(r.err.back(), '\n') << what;
    for (std::size_t line = 0; line < r.err.size(); line = r.err.find('\n', line) + 1)
      EXPECT_EQ(r.err.compare(line, 8, "cgfont: "), 0) << what << ": " << r.err;
  }
}

} // namespace
