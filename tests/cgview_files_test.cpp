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

#include "support/bytes.h"
#include "support/cgview_support.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Runs the real cgview binary in a scratch folder and compares what the folder holds afterwards
// with what each kind of output target should leave. Each target_case passes through one
// parameterised test: write the input, run the setup, run the command, then compare exit status,
// names and contents in turn. A temporary file left at the top of the folder shows up as an
// unexpected name. The later fixtures need root, because they make files of other users and groups
// to see when a target is replaced, written into or refused. The last test looks at how names are
// spelled in error messages.
struct target_case {
  const char *what;
  // Left empty, no shell is run for it. The file "in" already exists by then, so a setup may link
  // to it.
  std::string setup;   // shell commands run in the folder first
  std::string command; // cgview's arguments and redirections; "in" is a good input
  // The status as a shell reports it, so a command ended by a signal gives 128 plus the signal's
  // number.
  int status;
  // The match is exact: "in" has to be listed, and so do files made by the command's own
  // redirections, such as err and got.
  std::set<std::string> names; // what the folder holds afterwards
  // Runs last and gets only the folder's path, since a captureless lambda has no fixture to call
  // on.
  std::function<void(const fs::path &dir)> check;
};

class cgview_target : public cgview_folder, public testing::WithParamInterface<target_case> {
protected:
  // Lists the top level only, hidden names included. A case that writes into a subfolder has to
  // count the entries there in its own check.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto &entry : fs::directory_iterator(dir))
      found.insert(entry.path().filename().string());
    return found;
  }
};

// Uses lstat, so a symlink reports itself and not its target. The value holds the file type as
// well as the permissions, which is why callers compare with S_IFREG | 0640 and the like. If lstat
// fails, the zeroed struct gives 0, which matches no file type.
mode_t mode_of(const fs::path &path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status.st_mode;
}

uid_t owner_of(const fs::path &path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status.st_uid;
}

// As root, a directory's mode stops nothing: run as nobody instead.
std::string as_a_user(const std::string &command) {
  // The prefix changes the user for the one command that follows it. A redirection such as "2>
  // err" is still opened by the calling shell, so err can be made where nobody could not make it.
  return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " + command : command;
}

// Whether the file is the image of "in": an 8x8 glyph all dots, then a
// 16x16 one of its upper dots only.
bool is_the_picture(const fs::path &path) {
  const png_pixels picture = read_png_pixels(path, PNG_FORMAT_GRAY);
  // The two glyphs stand side by side, so the width is 8 + 16 = 24 and the height is that of the
  // taller one, 16.
  if (picture.width != 24 || picture.height != 16)
    return false;
  // The left 8 columns are ink in rows 0 to 7 and blank below; the other 16 are ink in even rows
  // only. So (3, 5) and (10, 4) must be ink, while (3, 9) and (10, 5) must be blank.
  for (unsigned y = 0; y < 16; ++y)
    for (unsigned x = 0; x < 24; ++x)
      if (picture.dot(x, y) != (x < 8 ? y < 8 : y % 2 == 0))
        return false;
  return true;
}

// Whether the log holds the line "keep" and then the picture.
bool holds_keep_then_the_picture(const fs::path &dir) {
  const std::string log = read_all(dir / "log");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. It fails if the log was truncated or written over from its beginning.
  if (log.rfind("keep\n", 0) != 0)
    return false;
  // Skips the five bytes of "keep\n" and puts the rest in a file of its own, because the PNG
  // reader takes a path.
  write_all(dir / "picture", log.substr(5));
  const bool is = is_the_picture(dir / "picture");
  fs::remove(dir / "picture");
  return is;
}

TEST_P(cgview_target, holds_what_it_should_afterwards) {
  // Written before the setup, as some setups link to it. The first glyph is the 8x8 one and the
  // second the 16x16 one that is_the_picture expects.
  file("in", glyph(8, 4) + glyph(16, 8, '1'));
  if (!GetParam().setup.empty()) {
    // A failed setup ends the test here, since the results that follow would say nothing about
    // cgview.
    ASSERT_EQ(shell(GetParam().setup), 0);
  }
  // The umask is fixed so that the mode of a new file can be foretold. It holds for this shell
  // only: setups run without it, and those that depend on a mode set it with chmod.
  EXPECT_EQ(shell("umask 027; " + GetParam().command), GetParam().status);
  // Compared before the check runs, because a check may make a scratch file of its own, as
  // holds_keep_then_the_picture does.
  EXPECT_EQ(names(), GetParam().names);
  GetParam().check(dir);
}

// The quotes keep a path with spaces as one word, and the trailing space lets a case append its
// target directly.
const std::string cgview_png = "'" CGVIEW_BINARY "' --png ";
// cgview --png under the fault shim, the fault as CGDOTS_FAULT takes it.
std::string cgview_png_faulted(const std::string &fault) {
  // The variables are set for this one command, so the shell around it runs without the shim.
  // AddressSanitizer normally refuses to start when another library is loaded ahead of its
  // runtime; verify_asan_link_order=0 turns that check off for builds that use it.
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
        // A file that cannot be replaced keeping its owner is written into,
        // as `cat > FILE` writes it.
        target_case{"someone_elses_file_in_a_sticky_folder",
                    "mkdir sticky && chmod 1777 sticky && echo old > sticky/out.png && "
                    "chmod 666 sticky/out.png",
                    as_a_user(cgview_png + "sticky/out.png in 2> err"),
                    0,
                    {"in", "sticky", "err"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(is_the_picture(dir / "sticky/out.png"));
                      EXPECT_EQ(owner_of(dir / "sticky/out.png"), geteuid());
                      EXPECT_EQ(mode_of(dir / "sticky/out.png"), S_IFREG | 0666);
                      EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sticky"),
                                              fs::directory_iterator()),
                                1);
                      EXPECT_EQ(read_all(dir / "err"), "");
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
        // A name of an open descriptor is that descriptor, as "-" is.
        target_case{"dev_stdout_appended_to",
                    "echo keep > log",
                    cgview_png + "/dev/stdout in >> log",
                    0,
                    {"in", "log"},
                    [](const fs::path &dir) { EXPECT_TRUE(holds_keep_then_the_picture(dir)); }},
        target_case{"a_descriptor_by_its_number",
                    "echo keep > log",
                    cgview_png + "/proc/self/fd/3 in 3>> log",
                    0,
                    {"in", "log"},
                    [](const fs::path &dir) { EXPECT_TRUE(holds_keep_then_the_picture(dir)); }},
        target_case{"a_closed_descriptor",
                    "",
                    cgview_png + "/dev/fd/7 in 2> err",
                    1,
                    {"in", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "err"), "cgview: /dev/fd/7: Bad file descriptor\n");
                    }},
        target_case{"symlink_to_a_fifo",
                    "mkfifo fifo && ln -s fifo link.png",
                    "{ timeout 60 cat fifo > got & } && timeout 60 " + cgview_png +
                        "link.png in && wait",
                    0,
                    {"in", "fifo", "link.png", "got"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(S_ISFIFO(mode_of(dir / "fifo")));
                      EXPECT_TRUE(S_ISLNK(mode_of(dir / "link.png")));
                      EXPECT_TRUE(is_the_picture(dir / "got"));
                    }},
        target_case{"symlink_to_a_device",
                    "if [ \"$(id -u)\" = 0 ]; then mknod null c 1 3; else ln -s /dev/null null; "
                    "fi && ln -s null link.png",
                    cgview_png + "link.png in",
                    0,
                    {"in", "null", "link.png"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(fs::is_character_file(dir / "null"));
                      EXPECT_TRUE(S_ISLNK(mode_of(dir / "link.png")));
                    }},
        // Replacing the file would split it from its other name.
        target_case{"a_file_of_two_links",
                    "echo old > out.png && ln out.png other.png",
                    cgview_png + "out.png in",
                    0,
                    {"in", "out.png", "other.png"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(fs::equivalent(dir / "out.png", dir / "other.png"));
                      EXPECT_TRUE(is_the_picture(dir / "other.png"));
                    }},
        // Written into, the file ends where the picture ends.
        target_case{"a_longer_file_of_two_links",
                    "head -c 5000 /dev/zero | tr '\\0' x > out.png && ln out.png other.png",
                    cgview_png + "out.png in",
                    0,
                    {"in", "out.png", "other.png"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(fs::equivalent(dir / "out.png", dir / "other.png"));
                      EXPECT_TRUE(is_the_picture(dir / "out.png"));
                      EXPECT_TRUE(read_all(dir / "out.png").ends_with("IEND\xae\x42\x60\x82"));
                    }},
        // A signal that comes while it is written into waits until the
        // file is whole and cut to its length.
        target_case{"a_longer_file_of_two_links_signalled_while_written_into",
                    "head -c 5000 /dev/zero | tr '\\0' x > out.png && ln out.png other.png",
                    cgview_png_faulted("ftruncate:1:SIGTERM") + "out.png in",
                    128 + SIGTERM,
                    {"in", "out.png", "other.png"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(is_the_picture(dir / "out.png"));
                      EXPECT_TRUE(read_all(dir / "out.png").ends_with("IEND\xae\x42\x60\x82"));
                    }},
        // Its space is reserved before it is touched: a disk too full for
        // the picture leaves the old file whole.
        target_case{"a_file_of_two_links_on_a_full_disk",
                    "echo old > out.png && ln out.png other.png",
                    cgview_png_faulted("fallocate:1:ENOSPC") + "out.png in 2> err",
                    1,
                    {"in", "out.png", "other.png", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "out.png"), "old\n");
                      EXPECT_EQ(read_all(dir / "err"),
                                "cgview: out.png: No space left on device\n");
                    }},
        target_case{"a_file_of_two_links_where_no_space_can_be_reserved",
                    "echo old > out.png && ln out.png other.png",
                    cgview_png_faulted("fallocate:1:EOPNOTSUPP") + "out.png in",
                    0,
                    {"in", "out.png", "other.png"},
                    [](const fs::path &dir) { EXPECT_TRUE(is_the_picture(dir / "other.png")); }},
        target_case{"a_writable_file_in_a_folder_that_is_not",
                    "mkdir folder && echo old > folder/out.png && chmod 666 folder/out.png && "
                    "chmod 555 folder",
                    as_a_user(cgview_png + "folder/out.png in"),
                    0,
                    {"in", "folder"},
                    [](const fs::path &dir) {
                      EXPECT_TRUE(is_the_picture(dir / "folder/out.png"));
                      EXPECT_EQ(std::distance(fs::directory_iterator(dir / "folder"),
                                              fs::directory_iterator()),
                                1);
                    }},
        // A dangling link's file is made beside it and named when whole.
        target_case{"symlink_to_a_new_name_and_a_failed_write",
                    "ln -s target.png link.png",
                    cgview_png_faulted("write:1:EIO") + "link.png in 2> err",
                    1,
                    {"in", "link.png", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "err"), "cgview: link.png: Input/output error\n");
                    }},
        target_case{"a_failed_flush_to_the_disk",
                    "echo old > out.png",
                    cgview_png_faulted("fsync:1:EIO") + "out.png in 2> err",
                    1,
                    {"in", "out.png", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "out.png"), "old\n");
                      EXPECT_EQ(read_all(dir / "err"), "cgview: out.png: Input/output error\n");
                    }},
        target_case{"a_failed_rename",
                    "echo old > out.png",
                    cgview_png_faulted("rename:1:EIO") + "out.png in 2> err",
                    1,
                    {"in", "out.png", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "out.png"), "old\n");
                      EXPECT_EQ(read_all(dir / "err"), "cgview: out.png: Input/output error\n");
                    }},
        target_case{"a_failed_change_of_mode",
                    "echo old > out.png",
                    cgview_png_faulted("fchmod:1:EPERM") + "out.png in 2> err",
                    1,
                    {"in", "out.png", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "out.png"), "old\n");
                      EXPECT_EQ(read_all(dir / "err"),
                                "cgview: out.png: Operation not permitted\n");
                    }},
        // A set-user-ID bit is given again once the picture is written;
        // where that fails, the old file stays.
        target_case{"a_failed_change_of_mode_after_the_write",
                    "echo old > out.png && chmod 4755 out.png",
                    cgview_png_faulted("fchmod:2:EIO") + "out.png in 2> err",
                    1,
                    {"in", "out.png", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "out.png"), "old\n");
                      EXPECT_EQ(mode_of(dir / "out.png"), S_IFREG | 04755);
                      EXPECT_EQ(read_all(dir / "err"), "cgview: out.png: Input/output error\n");
                    }},
        // Every signal that ends the program takes its temporary file with
        // it; one that is ignored, as under nohup, stays ignored.
        target_case{"sigpipe_while_writing",
                    "echo old > out.png",
                    cgview_png_faulted("write:1:SIGPIPE") + "out.png in",
                    128 + SIGPIPE,
                    {"in", "out.png"},
                    [](const fs::path &dir) { EXPECT_EQ(read_all(dir / "out.png"), "old\n"); }},
        target_case{"sigalrm_while_writing",
                    "echo old > out.png",
                    cgview_png_faulted("write:1:SIGALRM") + "out.png in",
                    128 + SIGALRM,
                    {"in", "out.png"},
                    [](const fs::path &dir) { EXPECT_EQ(read_all(dir / "out.png"), "old\n"); }},
        target_case{"sigusr1_while_writing",
                    "echo old > out.png",
                    cgview_png_faulted("write:1:SIGUSR1") + "out.png in",
                    128 + SIGUSR1,
                    {"in", "out.png"},
                    [](const fs::path &dir) { EXPECT_EQ(read_all(dir / "out.png"), "old\n"); }},
        target_case{"sighup_under_nohup",
                    "echo old > out.png",
                    "trap '' HUP; " + cgview_png_faulted("write:1:SIGHUP") + "out.png in",
                    0,
                    {"in", "out.png"},
                    [](const fs::path &dir) { EXPECT_TRUE(is_the_picture(dir / "out.png")); }},
        // A name cannot forge a second line of the message.
        target_case{"a_name_with_a_newline",
                    "",
                    cgview_png + "\"$(printf 'new\\nfolder/out.png')\" in 2> err",
                    1,
                    {"in", "err"},
                    [](const fs::path &dir) {
                      EXPECT_EQ(read_all(dir / "err"),
                                "cgview: new\\nfolder/out.png: No such file or directory\n");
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
    [](const auto &test) { return std::string(test.param.what); });

} // namespace

namespace {

class cgview_path : public cgview_folder {};

// A target named from the folder a/b of a tree that holds x.png at each of
// its three levels, and links to folders and to a file: the picture goes
// to the very file open() reaches by the name, and nowhere else.
struct path_case {
  const char *name;
  const char *reaches; // from the top of the tree; null where it is refused
  const char *refusal; // the reason after "cgview: NAME: "
};

TEST_F(cgview_path, writes_the_file_that_open_reaches) {
  const path_case cases[] = {
      {"../../x.png", "x.png", nullptr},
      {"..//..//x.png", "x.png", nullptr},
      {"./../.././x.png", "x.png", nullptr},
      {"../../a/./b/../x.png", "a/x.png", nullptr},
      // A link's ".." is the parent of the folder it leads to.
      {"../../link/../x.png", "a/x.png", nullptr},
      {"c-link/../x.png", "a/b/x.png", nullptr},
      {"up/x.png", "x.png", nullptr},
      {"up//a/b/up/a/x.png", "a/x.png", nullptr},
      {"new.png", "a/b/new.png", nullptr},
      {"../../new.png", "new.png", nullptr},
      {"../c/../../x.png", nullptr, "No such file or directory"},
      {"new.png/", nullptr, "Is a directory"},
      {"x.png/", nullptr, "Not a directory"},
      {"x-link/", nullptr, "Not a directory"},
      {"../x.png//", nullptr, "Not a directory"},
      {"./", nullptr, "Is a directory"},
      {"c-link/", nullptr, "Is a directory"},
  };
  const std::vector<std::string> files = {"x.png", "a/x.png", "a/b/x.png"};
  for (const path_case &c : cases) {
    ASSERT_EQ(shell("rm -rf a link new.png x.png && mkdir -p a/b/c && for f in x.png a/x.png "
                    "a/b/x.png; do echo old > $f; done && ln -s a/b link && ln -s ../.. a/b/up "
                    "&& ln -s c a/b/c-link && ln -s x.png a/b/x-link"),
              0);
    file("in", glyph(8, 4) + glyph(16, 8, '1'));
    const int status = shell("cd a/b && " + cgview_png + "'" + c.name + "' ../../in 2> ../../err");
    EXPECT_EQ(status, c.reaches ? 0 : 1) << c.name;
    if (c.reaches) {
      EXPECT_TRUE(is_the_picture(dir / c.reaches)) << c.name;
      // The oracle: the kernel's own reading of the name.
      EXPECT_TRUE(is_the_picture(dir / "a/b" / c.name)) << c.name;
      EXPECT_EQ(read_all(dir / "err"), "") << c.name;
    } else {
      EXPECT_EQ(read_all(dir / "err"), std::string("cgview: ") + c.name + ": " + c.refusal + "\n")
          << c.name;
    }
    // Every other file of the tree is as it was.
    const std::string reached = c.reaches ? c.reaches : "";
    for (const std::string &f : files) {
      if (f != reached) {
        EXPECT_EQ(read_all(dir / f), "old\n") << c.name << ": " << f;
      }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "a/b"), fs::directory_iterator()),
              reached == "a/b/new.png" ? 6 : 5)
        << c.name;
  }
}

// A file written into is opened by its name after it was looked at, and in
// a folder that others write into another file may be put in its place
// meanwhile. cgview is stopped just before that opening (the fault shim
// raises SIGSTOP there), the file is swapped, and it goes on: it must not
// write into what it finds, nor wait for a reader of a FIFO.
TEST_F(cgview_path, writes_into_no_file_put_in_place_of_the_one_it_looked_at) {
  file("in", glyph(8, 4));
  const std::string setup = "rm -f out.png other.png victim log && echo old > out.png && ln "
                            "out.png other.png && echo victim > victim";
  const std::string shim =
      "LD_PRELOAD='" CGDOTS_FAULT_SHIM "' ASAN_OPTIONS=verify_asan_link_order=0 "
      "CGDOTS_FAULT_LOG=log ";
  // The opening of the file written into, counted with a signal that
  // changes nothing (SIGWINCH), which the shim logs with the name opened.
  const std::string find_the_opening =
      "n=0; until grep -q '^open [0-9]* SIG28 ./out.png$' log 2> /dev/null; do n=$((n+1)); "
      "[ $n -le 50 ] || exit 99; " +
      setup + " && " + shim + "CGDOTS_FAULT=open:$n:SIG28 " + cgview_png +
      "out.png in || exit 98; done; " + setup + "; ";
  const struct {
    const char *what, *swap, *refusal;
  } cases[] = {
      {"a hard link to another file", "ln -f victim out.png",
       "replaced by another file while it was being opened"},
      {"a FIFO that no one reads", "rm out.png && mkfifo out.png",
       "replaced by another file while it was being opened"},
      {"a symbolic link to another file", "ln -sf victim out.png",
       "replaced by another file while it was being opened"},
  };
  for (const auto &c : cases) {
    const std::string script =
        find_the_opening + shim + "CGDOTS_FAULT=open:$n:SIG19 " + cgview_png +
        "out.png in 2> err & pid=$!; until grep -q '^State:.*stopped' /proc/$pid/status; do "
        "sleep 0.01; done; " +
        c.swap + " && kill -CONT $pid; wait $pid; echo $? > status";
    ASSERT_EQ(shell(script), 0) << c.what;
    EXPECT_EQ(read_all(dir / "status"), "1\n") << c.what;
    EXPECT_EQ(read_all(dir / "err"), std::string("cgview: out.png: ") + c.refusal + "\n") << c.what;
    EXPECT_EQ(read_all(dir / "victim"), "victim\n") << c.what;
    EXPECT_EQ(read_all(dir / "other.png"), "old\n") << c.what;
  }
}

// A file server's lease on a file makes an opening for writing wait until
// the lease is given up, as it does for the shell's `>`; the opening that
// may not wait for a FIFO must not fail there instead. Python holds the
// lease and gives it up when the kernel asks it to (SIGIO).
TEST_F(cgview_path, writes_into_a_leased_file_once_the_lease_is_given_up) {
  file("in", glyph(8, 4) + glyph(16, 8, '1'));
  ASSERT_EQ(shell("echo old > out.png && ln out.png other.png"), 0);
  const std::string lease_holder =
      "import fcntl, os, signal, subprocess, sys\n"
      "fd = os.open('out.png', os.O_RDONLY)\n"
      "signal.signal(signal.SIGIO, lambda *_: fcntl.fcntl(fd, fcntl.F_SETLEASE, fcntl.F_UNLCK))\n"
      "fcntl.fcntl(fd, fcntl.F_SETLEASE, fcntl.F_RDLCK)\n"
      "sys.exit(subprocess.run(sys.argv[1:]).returncode)\n";
  const program_result r =
      run_program({"python3", "-c", lease_holder, CGVIEW_BINARY, "--png", "out.png", "in"},
                  {.dir = dir.string()});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(is_the_picture(dir / "other.png"));
}

// The view appended to one of its own inputs would be read back and grow
// without end.
TEST_F(cgview_path, refuses_to_view_onto_its_own_input) {
  const std::string glyphs = glyph(8, 4);
  const struct {
    const char *command;
    const char *refusal;
  } cases[] = {
      {"in >> in", "cgview: in: input file is output file\n"},
      {"other in >> in", "cgview: in: input file is output file\n"},
      {"< in >> in", "cgview: standard input: input file is output file\n"},
      {"link >> in", "cgview: link: input file is output file\n"},
  };
  for (const auto &c : cases) {
    file("in", glyphs);
    file("other", glyphs);
    ASSERT_EQ(shell("ln -sf in link"), 0);
    EXPECT_EQ(shell(cgview_command(std::string(c.command) + " 2> err")), 1) << c.command;
    EXPECT_EQ(read_all(dir / "err"), c.refusal) << c.command;
    EXPECT_EQ(read_all(dir / "in"), glyphs) << c.command;
  }
  // Appended to a file that is not an input, the view is drawn as ever.
  EXPECT_EQ(shell(cgview_command("in >> other")), 0);
  EXPECT_GT(read_all(dir / "other").size(), glyphs.size());
}

} // namespace

namespace {

class cgview_shared : public cgview_folder {
protected:
  void SetUp() override {
    // The base goes first, before anything uses the folder.
    cgview_folder::SetUp();
    // Changing to arbitrary user and group ids takes root. A skip in SetUp also keeps the test
    // body from running.
    if (geteuid() != 0)
      GTEST_SKIP() << "files of other users and groups are made as root";
    file("in", glyph(8, 4) + glyph(16, 8, '1'));
    // Others must reach the folder to write into it.
    fs::permissions(dir, fs::perms::all);
  }
  // Does not follow a link. A missing name gives a struct of zeros.
  struct stat status(const std::string &name) const {
    struct stat found {};
    lstat((dir / name).c_str(), &found);
    return found;
  }
};

// What a replaced file keeps, written by user 1002 of group 3000 into a
// shared folder of group 3000 (mode 2775), as `cat > FILE` would keep it.
struct shared_case {
  const char *what;
  uid_t owner;
  // The writer has 3000 as an extra group and is not in 4000, so it can give a file of its own the
  // first group but not the second.
  gid_t group;
  // Permission bits only; the test adds S_IFREG when it compares.
  mode_t mode;
  bool replaced; // a new file in its place, else the same file written into
};

TEST_F(cgview_shared, keeps_the_owner_group_mode_and_links_of_a_file) {
  const shared_case cases[] = {
      {"another owner", 1001, 3000, 0664, false},
      {"the writer's, of the shared group", 1002, 3000, 0640, true},
      {"the writer's, of a group the writer is not in", 1002, 4000, 0664, false},
      {"the writer's own", 1002, 1002, 0604, true},
      {"the writer's own, set-user-ID", 1002, 1002, 04755, true},
      {"the writer's, of the shared group, set-group-ID", 1002, 3000, 02775, true},
      {"the writer's own, sticky", 1002, 1002, 01644, true},
      {"another owner's, set-group-ID", 1001, 3000, 02664, false},
  };
  ASSERT_EQ(shell("mkdir shared && chgrp 3000 shared && chmod 2775 shared"), 0);
  for (const shared_case &c : cases) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", c.mode);
    ASSERT_EQ(shell("echo old > shared/f && chown " + std::to_string(c.owner) + ":" +
                    std::to_string(c.group) + " shared/f && chmod " + mode + " shared/f"),
              0);
    const ino_t before = status("shared/f").st_ino;
    EXPECT_EQ(
        shell("setpriv --reuid=1002 --regid=1002 --groups=3000 " + cgview_png + "shared/f in"), 0)
        << c.what;
    const struct stat after = status("shared/f");
    EXPECT_EQ(after.st_uid, c.owner) << c.what;
    EXPECT_EQ(after.st_gid, c.group) << c.what;
    EXPECT_EQ(after.st_mode, S_IFREG | c.mode) << c.what;
    EXPECT_EQ(after.st_ino != before, c.replaced) << c.what;
    EXPECT_TRUE(is_the_picture(dir / "shared/f")) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "shared"), fs::directory_iterator()), 1)
        << c.what;
  }
}

// A set-group-ID bit the writer may not give (the file's group, which a new
// file takes from the folder, is not the writer's) would go without a word
// from a replacing file: the file is written into instead, its mode left as
// the kernel leaves it for `cat > FILE`.
TEST_F(cgview_shared, writes_into_a_file_whose_set_group_id_bit_it_cannot_give) {
  ASSERT_EQ(shell("mkdir open && chgrp 3000 open && chmod 2777 open && for f in f g; do echo old "
                  "> open/$f && chown 1002:3000 open/$f && chmod 2664 open/$f; done"),
            0);
  const ino_t before = status("open/f").st_ino;
  const std::string writer = "setpriv --reuid=1002 --regid=1002 --clear-groups ";
  EXPECT_EQ(shell(writer + cgview_png + "open/f in"), 0);
  EXPECT_EQ(shell(writer + "sh -c 'cat in > open/g'"), 0);
  EXPECT_EQ(status("open/f").st_ino, before);
  EXPECT_EQ(status("open/f").st_mode, status("open/g").st_mode);
  EXPECT_TRUE(is_the_picture(dir / "open/f"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "open"), fs::directory_iterator()), 2);
}

// What the ACL and the extended attributes of a file let others do stays
// as it was: a replaced file takes them over, and one whose attributes the
// writer may not give (security.*, which only root gives) is written into.
struct attribute_case {
  const char *what;
  std::string as;    // how the writer runs: as root, or as the file's owner
  std::string setup; // shell commands on f, owned by 1002
  bool replaced;
};

TEST_F(cgview_shared, keeps_the_acl_and_extended_attributes_of_a_file) {
  const std::string owner = "setpriv --reuid=1002 --regid=1002 --clear-groups ";
  const attribute_case cases[] = {
      {"an ACL, as root", "", "setfacl -m u:1001:rw,g:3000:r f", true},
      {"an ACL, as its owner", owner, "setfacl -m u:1001:rw,g:3000:r f", true},
      {"a user attribute, as its owner", owner, "setfattr -n user.note -v kept f", true},
      {"an ACL and a security attribute, as its owner", owner,
       "setfacl -m u:1001:rw f && setfattr -n security.cgdots -v kept f", false},
      {"a security attribute, as root", "", "setfattr -n security.cgdots -v kept f", true},
  };
  for (const attribute_case &c : cases) {
    ASSERT_EQ(shell("rm -f f && echo old > f && chown 1002:1002 f && chmod 640 f && " + c.setup), 0)
        << c.what;
    const std::string listing = "getfacl -cp f; getfattr -d -m - f | grep -v '^# file'";
    const program_result before = run_program({"/bin/sh", "-c", listing}, {.dir = dir.string()});
    ASSERT_NE(
        before.out.find(c.setup.find("setfacl") != std::string::npos ? "user:1001:rw-" : "::"),
        std::string::npos)
        << before.out;
    const ino_t inode = status("f").st_ino;
    EXPECT_EQ(shell(c.as + cgview_png + "f in"), 0) << c.what;
    EXPECT_TRUE(is_the_picture(dir / "f")) << c.what;
    EXPECT_EQ(status("f").st_ino != inode, c.replaced) << c.what;
    EXPECT_EQ(run_program({"/bin/sh", "-c", listing}, {.dir = dir.string()}).out, before.out)
        << c.what;
  }
}

// A new file in a folder with a default ACL takes that ACL; one that
// replaces a file takes the file's, here none.
TEST_F(cgview_shared, gives_a_replaced_file_no_acl_it_did_not_have) {
  ASSERT_EQ(shell("mkdir d && setfacl -d -m u:1001:rwx d && echo old > d/f && setfacl -b d/f && "
                  "chmod 644 d/f"),
            0);
  EXPECT_EQ(shell(cgview_png + "d/f in && " + cgview_png + "d/new in"), 0);
  const program_result acl =
      run_program({"/bin/sh", "-c", "getfacl -cp d/f d/new"}, {.dir = dir.string()});
  EXPECT_EQ(acl.out, "user::rw-\ngroup::r--\nother::r--\n\n"
                     "user::rw-\nuser:1001:rwx\t#effective:r--\ngroup::r-x\t#effective:r--\n"
                     "mask::r--\nother::r--\n\n");
  EXPECT_EQ(status("d/f").st_mode, S_IFREG | 0644);
}

// Unlike user 1002 above, root can give a new file to any owner and group, so another user's file
// is replaced here and not written into.
TEST_F(cgview_shared, replaces_another_users_file_as_root_keeping_its_owner) {
  ASSERT_EQ(shell("echo old > f && chown 1001:3000 f && chmod 640 f"), 0);
  const ino_t before = status("f").st_ino;
  EXPECT_EQ(shell(cgview_png + "f in"), 0);
  EXPECT_NE(status("f").st_ino, before);
  EXPECT_EQ(status("f").st_uid, 1001u);
  EXPECT_EQ(status("f").st_gid, 3000u);
  EXPECT_EQ(status("f").st_mode, S_IFREG | 0640);
}

// As the kernel's protected_symlinks rule has it: in a sticky folder that
// others may write into, root follows only a link of its own or of the
// folder's owner.
struct planted_case {
  const char *what;
  std::string setup; // in the folder that holds sticky/ and private/
  // Decides the whole outcome: if true, status 0 and the picture in private/config; if false,
  // status 1, the refusal message and an untouched private folder.
  bool followed;
};

TEST_F(cgview_shared, follows_a_link_in_a_shared_sticky_folder_only_as_the_kernel_does) {
  // A link belongs to whoever makes it, so the ln itself has to run as this user.
  const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  const planted_case cases[] = {
      {"another user's link", nobody + "ln -s ../private/config sticky/out.png", false},
      {"another user's dangling link", nobody + "ln -s ../private/new sticky/out.png", false},
      {"the folder owner's link",
       "chown 65534 sticky && " + nobody + "ln -s ../private/config sticky/out.png", true},
      {"root's own link", "ln -s ../private/config sticky/out.png", true},
      {"another user's link in a folder that is not sticky",
       "chmod 777 sticky && " + nobody + "ln -s ../private/config sticky/out.png", true},
  };
  for (const planted_case &c : cases) {
    // Everything is rebuilt for each case, since a followed link overwrites private/config and
    // some setups change the owner or mode of sticky. With mode 700 on private, only root can
    // write through the links.
    ASSERT_EQ(shell("rm -rf sticky private err && mkdir -m 700 private && echo secret > "
                    "private/config && chmod 600 private/config && mkdir -m 1777 sticky && " +
                    c.setup),
              0);
    EXPECT_EQ(shell(cgview_png + "sticky/out.png in 2> err"), c.followed ? 0 : 1) << c.what;
    if (c.followed) {
      EXPECT_TRUE(is_the_picture(dir / "private/config")) << c.what;
      EXPECT_EQ(read_all(dir / "err"), "") << c.what;
    } else {
      EXPECT_EQ(read_all(dir / "err"),
                "cgview: sticky/out.png: not followed: a symbolic link in a sticky folder that "
                "others may write into, owned by neither you nor the folder's owner\n")
          << c.what;
      EXPECT_EQ(read_all(dir / "private/config"), "secret\n") << c.what;
      // This matters for the dangling link: a second entry would mean that private/new was created
      // through it.
      EXPECT_EQ(std::distance(fs::directory_iterator(dir / "private"), fs::directory_iterator()), 1)
          << c.what;
    }
  }
}

} // namespace

namespace {

class messages : public cgview_folder {};

// A name cannot forge a second line of a message, nor send the terminal
// its commands: its control bytes are shown as escapes.
TEST_F(messages, show_the_control_bytes_of_a_name_escaped) {
  const std::string name = "a\nb\x1b[2J\t\x7f";
  const std::string shown = "a\\nb\\x1B[2J\\t\\x7F";
  const program_result cgdots = run_program({CGDOTS_BINARY, name}, {.dir = dir.string()});
  EXPECT_EQ(cgdots.err, "cgdots: " + shown + ": No such file or directory\n");
  const program_result cgview = run_program({CGVIEW_BINARY, name}, {.dir = dir.string()});
  EXPECT_EQ(cgview.err, "cgview: " + shown + ": No such file or directory\n");
  // cgdots, which allocates nothing, escapes a name into a buffer of its
  // own: a name that fills it exactly is shown whole, one byte more is cut
  // short, and an escape that would cross its end is left out whole.
  const std::size_t room = 4 * 4096; // printable_name_room, less "..." and the end
  const struct {
    std::string name, shown;
  } edges[] = {
      {std::string(4096, '\x01'), repeated("\\x01", 4096)},
      {std::string(4097, '\x01'), repeated("\\x01", 4096) + "..."},
      {std::string(room, 'a'), std::string(room, 'a')},
      {std::string(room + 1, 'a'), std::string(room, 'a') + "..."},
      {std::string(room + 2, 'a'), std::string(room, 'a') + "..."},
      {std::string(room - 1, 'a') + "\n", std::string(room - 1, 'a') + "..."},
      {std::string(room - 2, 'a') + "\n", std::string(room - 2, 'a') + "\\n"},
  };
  for (const auto &edge : edges) {
    const program_result r = run_program({CGDOTS_BINARY, edge.name}, {.dir = dir.string()});
    EXPECT_TRUE(r.err == "cgdots: " + edge.shown + ": File name too long\n")
        << edge.name.size() << " bytes: " << r.err.size() << " bytes of message ending "
        << r.err.substr(r.err.size() > 40 ? r.err.size() - 40 : 0);
  }
  // Shift_JIS bytes are a name's own, shown as they are.
  const program_result kanji = run_program({CGVIEW_BINARY, "\x93\xfa"}, {.dir = dir.string()});
  EXPECT_EQ(kanji.err, "cgview: \x93\xfa: No such file or directory\n");
}

} // namespace
