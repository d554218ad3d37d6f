// What cgfont refuses to write (its own inputs, binary onto a terminal),
// what a file written into holds where the disk is full, and which fonts
// carry the built-in image's notices.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "cgfont/notices.h"
#include "support/cgfont_support.h"
#include "support/freetype_font.h"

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
  std::vector<std::string> args; // "TTY" for the terminal's own name
  std::string refusal;           // empty where the output is text, which a terminal shows
  bool on_the_terminal = false;  // standard error on the terminal too, the refusal shown there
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
      // The terminal by its own name: what was opened decides, not the name.
      {{"convert", "-o", "TTY", "--to", "rom"}, "cgfont: -o TTY: a terminal; name a file\n"},
      {{"chart", "--png", "TTY", "--rows", "21"}, "cgfont: --png TTY: a terminal; name a file\n"},
      {{"convert", "crafted.rom", "-o", "TTY", "--to", "bdf", "--8x8"}, ""},
      {{"convert", "-o", "/dev/stderr", "--to", "woff2"},
       "cgfont: -o /dev/stderr: standard error is a terminal; name a file or redirect it\n",
       true},
  };
  for (const terminal_case &c : cases) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const std::string tty = ttyname(slave);
    // The terminal is read as it fills, so that text shown on it goes on.
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    std::atomic<bool> ended = false;
    std::string shown;
    std::thread screen([&] {
      char bytes[4096];
      for (pollfd ready{master, POLLIN, 0}; !ended;)
        if (::poll(&ready, 1, 50) > 0)
          shown.append(bytes, static_cast<std::size_t>(
                                  std::max<ssize_t>(::read(master, bytes, sizeof bytes), 0)));
    });
    std::vector<std::string> argv{CGFONT_BINARY};
    if (c.on_the_terminal)
      argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", CGFONT_BINARY};
    std::string refusal = c.refusal;
    if (const std::size_t at = refusal.find("TTY"); at != std::string::npos)
      refusal.replace(at, 3, tty);
    for (const std::string &arg : c.args)
      argv.push_back(arg == "TTY" ? tty : arg);
    const program_result r = run_program(argv, {.dir = dir.string(), .stdout_file = tty});
    // What is still on its way to the screen.
    for (int waits = 0; c.on_the_terminal && shown.size() < refusal.size() && waits < 100; ++waits)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ended = true;
    screen.join();
    std::erase(shown, '\r'); // the terminal's own line ends
    const std::string what = c.args[0] + " " + c.args[c.args.size() - 2];
    EXPECT_EQ(c.on_the_terminal ? shown : r.err, refusal) << what;
    EXPECT_EQ(r.status, c.refusal.empty() ? 0 : status_trouble) << what;
    EXPECT_EQ(!shown.empty(), c.refusal.empty() || c.on_the_terminal) << what;
    ::close(master);
    ::close(slave);
  }
}

// A file written in place (here one of two links) gets the room for the
// whole font before any of its bytes change: on a disk too full for it, the
// old file stays whole. A small file system of its own, in a mount
// namespace of its own, is that disk.
TEST_F(cgfont_target, leaves_a_file_written_into_whole_on_a_full_disk) {
  if (geteuid() != 0)
    GTEST_SKIP() << "a file system is mounted as root";
  const struct {
    const char *size;
    bool filled;
    int status;
    const char *err;
  } cases[] = {
      {"64k", true, status_trouble, "cgfont: small/f.rom: No space left on device\n"},
      {"1m", false, 0, ""},
  };
  ASSERT_EQ(cgfont({"convert", "-o", "whole.rom", "--to", "rom"}).status, 0);
  for (const auto &c : cases) {
    const std::string script =
        std::string("rm -rf small && mkdir small && mount -t tmpfs -o size=") + c.size +
        " tmpfs small && echo old > small/f.rom && ln small/f.rom small/g.rom && " +
        (c.filled ? "{ cat /dev/zero > small/filler 2> /dev/null; true; } && " : "") +
        "{ '" CGFONT_BINARY "' convert -o small/f.rom --to rom 2> err; echo $? > status; "
        "cat small/g.rom > kept; }";
    const program_result r =
        run_program({"unshare", "-m", "/bin/sh", "-c", script}, {.dir = dir.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_all(dir / "status"), std::to_string(c.status) + "\n") << c.size;
    EXPECT_EQ(read_all(dir / "err"), c.err) << c.size;
    const std::string kept = read_all(dir / "kept");
    const std::string expected = c.filled ? "old\n" : read_all(dir / "whole.rom");
    EXPECT_EQ(kept.size(), expected.size()) << c.size;
    EXPECT_TRUE(kept == expected) << c.size << ": " << kept.substr(0, 16);
  }
}

// The copyright that a font written by cgfont names: a BDF font's
// COPYRIGHT property, or an OpenType font's copyright name, as FreeType
// reads them.
std::string copyright_of(const std::filesystem::path &path) {
  freetype_font font(path.string(), path.extension() == ".bdf" ? 0 : 16);
  if (!font.face)
    return "(not a font)";
  if (path.extension() == ".bdf") {
    const std::string text = read_all(path);
    const std::size_t at = text.find("\nCOPYRIGHT \"");
    if (at == std::string::npos)
      return {};
    const std::size_t start = at + 12;
    return text.substr(start, text.find("\"\n", start) - start);
  }
  for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(font.face); ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(font.face, i, &name) == 0 && name.name_id == TT_NAME_ID_COPYRIGHT &&
        name.platform_id == TT_PLATFORM_MICROSOFT) {
      std::string text;
      for (FT_UInt b = 1; b < name.string_len; b += 2) // UTF-16BE, ASCII here
        text += static_cast<char>(name.string[b]);
      return text;
    }
  }
  return {};
}

// A font carries the notices of the fonts the built-in image is made from
// wherever any of its glyphs are the built-in image's: an 8x8 BDF font
// from a BMP, which holds no 8x8 set, or a BDF font read onto no base.
// A 16-dot font from a BMP takes its half-width glyphs from the BMP's 8x16
// set, and needs none.
TEST_F(cgfont_target, carries_the_notices_wherever_a_glyph_is_the_built_in_images) {
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "crafted.bmp", "--to", "bmp"}).status, 0);
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "crafted.bdf", "--to", "bdf"}).status, 0);
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "crafted8.bdf", "--to", "bdf", "--8x8"}).status,
            0);
  const struct {
    std::vector<std::string> input;
    // With the notices: a BDF font, an 8x8 BDF font, TrueType, WOFF2.
    bool bdf, bdf8, ttf, woff2;
  } cases[] = {
      {{}, true, true, true, true},
      {{"crafted.rom"}, false, false, false, false},
      {{"crafted.bmp"}, false, true, false, false},
      {{"--bdf", "crafted.bdf"}, true, true, true, true},
      {{"--bdf", "crafted.bdf", "--base", "crafted.rom"}, false, false, false, false},
      {{"--bdf", "crafted8.bdf", "--base", "crafted.rom"}, false, false, false, false},
      // The BDF font that cgfont writes holds the 8x8 set too.
      {{"--bdf", "crafted.bdf", "--base", "crafted.bmp"}, false, false, false, false},
      {{"--bdf", "crafted8.bdf", "--base", "crafted.bmp"}, false, false, false, false},
  };
  const std::string notices = builtin_image_notices().copyright;
  for (const auto &c : cases) {
    const struct {
      const char *file;
      std::vector<std::string> options;
      bool notices;
    } outputs[] = {{"f.bdf", {"--to", "bdf"}, c.bdf},
                   {"f8.bdf", {"--to", "bdf", "--8x8"}, c.bdf8},
                   {"f.ttf", {"--to", "ttf"}, c.ttf},
                   {"f.woff2", {"--to", "woff2"}, c.woff2}};
    for (const auto &o : outputs) {
      std::vector<std::string> args{"convert"};
      args.insert(args.end(), c.input.begin(), c.input.end());
      args.insert(args.end(), {"-o", o.file});
      args.insert(args.end(), o.options.begin(), o.options.end());
      std::string what;
      for (const std::string &arg : args)
        what += arg + " ";
      const program_result r = cgfont(args);
      ASSERT_EQ(r.status, 0) << what << r.err;
      const std::string copyright = copyright_of(dir / o.file);
      EXPECT_EQ(copyright == notices, o.notices) << what << copyright;
      EXPECT_NE(copyright, "(not a font)") << what;
    }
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
