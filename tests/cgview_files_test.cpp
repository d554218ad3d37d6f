// Where cgview --png writes: what each kind of target holds afterwards, and
// that nothing else in its folder is touched.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/cgview_support.h"

namespace {

namespace fs = std::filesystem;

struct target_case {
  const char *what;
  std::string setup;   // shell commands run in the folder first
  std::string command; // cgview's arguments and redirections; "in" is a good input
  int status;
  std::set<std::string> names; // what the folder holds afterwards
  std::function<void(const fs::path &dir)> check;
};

class cgview_target : public cgview_folder, public testing::WithParamInterface<target_case> {
protected:
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto &entry : fs::directory_iterator(dir))
      found.insert(entry.path().filename().string());
    return found;
  }
};

mode_t mode_of(const fs::path &path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status.st_mode;
}

// As root, a directory's mode stops nothing: run as nobody instead.
std::string as_a_user(const std::string &command) {
  return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " + command : command;
}

// Whether the file is the image of "in": an 8x8 glyph all dots, then a
// 16x16 one of its upper dots only.
bool is_the_picture(const fs::path &path) {
  const png_pixels picture = read_png_pixels(path, PNG_FORMAT_GRAY);
  if (picture.width != 24 || picture.height != 16)
    return false;
  for (unsigned y = 0; y < 16; ++y)
    for (unsigned x = 0; x < 24; ++x)
      if (picture.dot(x, y) != (x < 8 ? y < 8 : y % 2 == 0))
        return false;
  return true;
}

TEST_P(cgview_target, holds_what_it_should_afterwards) {
  file("in", glyph(8, 4) + glyph(16, 8, '1'));
  if (!GetParam().setup.empty()) {
    ASSERT_EQ(shell(GetParam().setup), 0);
  }
  EXPECT_EQ(shell("umask 027; " + GetParam().command), GetParam().status);
  EXPECT_EQ(names(), GetParam().names);
  GetParam().check(dir);
}

const std::string cgview_png = "'" CGVIEW_BINARY "' --png ";
// cgview --png under the fault shim, the fault as CGDOTS_FAULT takes it.
std::string cgview_png_faulted(const std::string &fault) {
  return "LD_PRELOAD='" CGDOTS_FAULT_SHIM "' ASAN_OPTIONS=verify_asan_link_order=0 CGDOTS_FAULT=" +
         fault + " " + cgview_png;
}
// A file name of 255 bytes, the longest most file systems take.
const std::string longest_name = std::string(251, 'x') + ".png";

INSTANTIATE_TEST_SUITE_P(
    targets, cgview_target,
    testing::Values(
        target_case{"new_name",
                    "",
                    cgview_png + "out.png in",
                    0,
                    {"in", "out.png"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(is_the_picture(dir / "out.png"));
                      EXPECT_EQ(mode_of(dir / "out.png"), S_IFREG | 0640); // the umask's
                    }},
        target_case{"regular_file",
                    "echo old > out.png && chmod 604 out.png",
                    cgview_png + "out.png in",
                    0,
                    {"in", "out.png"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(is_the_picture(dir / "out.png"));
                      EXPECT_EQ(mode_of(dir / "out.png"), S_IFREG | 0604); // kept
                    }},
        target_case{"a_name_as_long_as_the_folder_takes",
                    "echo old > " + longest_name,
                    cgview_png + longest_name + " in",
                    0,
                    {"in", longest_name},
                    [](const fs::path &dir) { EXPECT_TRUE(is_the_picture(dir / longest_name)); }},
        target_case{"symlink",
                    "echo old > target.png && ln -s target.png link.png",
                    cgview_png + "link.png in",
                    0,
                    {"in", "link.png", "target.png"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(fs::read_symlink(dir / "link.png"), "target.png");
                      EXPECT_TRUE(is_the_picture(dir / "target.png"));
                    }},
        target_case{"symlink_to_a_new_name",
                    "ln -s target.png link.png",
                    cgview_png + "link.png in",
                    0,
                    {"in", "link.png", "target.png"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(fs::read_symlink(dir / "link.png"), "target.png");
                      EXPECT_TRUE(is_the_picture(dir / "target.png"));
                    }},
        target_case{"fifo_with_a_reader",
                    "mkfifo fifo.png",
                    "{ timeout 60 cat fifo.png > got & } && timeout 60 " + cgview_png +
                        "fifo.png in && wait",
                    0,
                    {"in", "fifo.png", "got"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(S_ISFIFO(mode_of(dir / "fifo.png")));
                      EXPECT_TRUE(is_the_picture(dir / "got"));
                    }},
        target_case{"standard_output",
                    "",
                    cgview_png + "- in > got",
                    0,
                    {"in", "got"},
                    [](const fs::path &dir) { EXPECT_TRUE(is_the_picture(dir / "got")); }},
        target_case{"full_device",
                    // Our own node for /dev/full where we may make one.
                    "if [ \"$(id -u)\" = 0 ]; then mknod full c 1 7; else ln -s /dev/full full; fi",
                    cgview_png + "full in 2> err",
                    1,
                    {"in", "full", "err"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(fs::is_character_file(dir / "full"));
                      EXPECT_EQ(read_all(dir / "err"), "cgview: full: No space left on device\n");
                    }},
        target_case{"unwritable_folder",
                    "mkdir folder && chmod 555 folder",
                    as_a_user(cgview_png + "folder/out.png in 2> err"),
                    1,
                    {"in", "folder", "err"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(fs::is_empty(dir / "folder"));
                      EXPECT_EQ(read_all(dir / "err"),
                                "cgview: folder/out.png: Permission denied\n");
                    }},
        target_case{"a_folder",
                    "mkdir out.png",
                    cgview_png + "out.png in 2> err",
                    1,
                    {"in", "out.png", "err"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(fs::is_empty(dir / "out.png"));
                      EXPECT_EQ(read_all(dir / "err"), "cgview: out.png: Is a directory\n");
                    }},
        target_case{"someone_elses_partial_file",
                    "echo theirs > out.png.partial",
                    cgview_png + "out.png in",
                    0,
                    {"in", "out.png", "out.png.partial"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(is_the_picture(dir / "out.png"));
                      EXPECT_EQ(read_all(dir / "out.png.partial"), "theirs\n");
                    }},
        target_case{"read_only_file_as_a_user",
                    "chmod 777 . && echo old > out.png && chmod 444 out.png && "
                    "chown 65534:65534 out.png",
                    as_a_user(cgview_png + "out.png in 2> err"),
                    1,
                    {"in", "out.png", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "out.png"), "old\n");
                      EXPECT_EQ(read_all(dir / "err"), "cgview: out.png: Permission denied\n");
                    }},
        target_case{"someone_elses_file_in_a_sticky_folder",
                    "mkdir sticky && chmod 1777 sticky && echo old > sticky/out.png && "
                    "chmod 666 sticky/out.png",
                    as_a_user(cgview_png + "sticky/out.png in 2> err"),
                    1,
                    {"in", "sticky", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "sticky/out.png"), "old\n");
                      EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sticky"),
                                              fs::directory_iterator()),
                                1);
                      EXPECT_EQ(read_all(dir / "err"),
                                "cgview: sticky/out.png: cannot replace it: its directory is "
                                "sticky and the file belongs to another user; remove it or "
                                "choose another name\n");
                    }},
        target_case{"its_own_input_through_a_symlink",
                    "ln -s in link.png",
                    cgview_png + "link.png in 2> err",
                    2,
                    {"in", "link.png", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "in"), glyph(8, 4) + glyph(16, 8, '1'));
                    }},
        // The limit on a file's size ends the program at its first write.
        target_case{"a_file_size_limit",
                    "echo old > out.png",
                    "(ulimit -c 0; ulimit -f 0; " + cgview_png + "out.png in)",
                    128 + SIGXFSZ,
                    {"in", "out.png"},
                    [](const fs::path &dir) { EXPECT_EQ(read_all(dir / "out.png"), "old\n"); }},
        target_case{"a_write_that_comes_short",
                    "echo old > out.png",
                    cgview_png_faulted("write:1:short") + "out.png in",
                    0,
                    {"in", "out.png"},
                    [](const fs::path &dir) { EXPECT_TRUE(is_the_picture(dir / "out.png")); }},
        target_case{"a_write_that_takes_nothing",
                    "",
                    cgview_png_faulted("write:1:nothing") + "out.png in 2> err",
                    1,
                    {"in", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "err"),
                                "cgview: out.png: No space left on device\n");
                    }},
        target_case{"a_write_that_fails",
                    "echo old > out.png",
                    cgview_png_faulted("write:1:EIO") + "out.png in 2> err",
                    1,
                    {"in", "out.png", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "out.png"), "old\n");
                      EXPECT_EQ(read_all(dir / "err"), "cgview: out.png: Input/output error\n");
                    }},
        target_case{"bad_input",
                    "echo old > out.png && echo 0000 > bad",
                    cgview_png + "out.png bad 2> err",
                    1,
                    {"in", "bad", "out.png", "err"},
                    [](const fs::path &dir) { EXPECT_EQ(read_all(dir / "out.png"), "old\n"); }},
        target_case{"bad_input_through_a_symlink",
                    "echo old > target.png && ln -s target.png link.png && echo 0000 > bad",
                    cgview_png + "link.png bad 2> err",
                    1,
                    {"in", "bad", "link.png", "target.png", "err"},
                    [](const fs::path &dir) { EXPECT_EQ(read_all(dir / "target.png"), "old\n"); }}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
