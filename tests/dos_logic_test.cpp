// The MS-DOS platform's plain logic, on this machine: the text-mode output
// buffer, the command tail, the error texts, the device information and the
// making of a font-ROM dump from the character generator's answers.
#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cgdump/font_dump.h"
#include "font/character_generator.h"
#include "font/character_set.h"
#include "platform/dos/command_tail.h"
#include "platform/dos/device_info.h"
#include "platform/dos/error_texts.h"
#include "platform/dos/text_output.h"
#include "platform/output.h"
#include "support/test_names.h"

namespace {

// A text buffer with a guard of known bytes after its end, long enough to
// take the worst overrun of a reservation.
struct guarded_text_buffer {
  // An LF grows to two bytes, so even the largest reservation, begun at the very end of the
  // buffer, still ends inside the guard.
  static constexpr std::size_t guard_size = 2 * output_reserve_limit;
  // Must differ from what the tests commit (digits, 'x', CR and LF), or an overrun would leave the
  // guard looking intact.
  static constexpr char guard_byte = '#';

  // buffer points into storage, so storage has to be declared, and so built, first. A copy of this
  // struct would still point into the original's storage.
  explicit guarded_text_buffer(std::size_t size)
      : storage(size + guard_size, guard_byte), buffer{storage.data(), size, 0} {}

  // Reserves size bytes as the DOS output does, and fills them with LFs.
  void commit_newlines(std::size_t size) {
    // Starting again at 0 stands in for writing the buffer out; what it held is dropped. The room
    // is not asked for again, so the empty buffer must take size LFs as CR LF.
    if (!has_text_room(buffer, size))
      buffer.used = 0;
    char *out = buffer.bytes + buffer.used;
    for (std::size_t i = 0; i < size; ++i)
      *out++ = '\n';
    // Only the end of the raw bytes is handed over. They start at buffer.used, which must
    // therefore not change between the filling and this call.
    commit_text(buffer, out);
  }

  bool guard_intact() const {
    for (std::size_t i = buffer.size; i < storage.size(); ++i)
      if (storage[i] != guard_byte)
        return false;
    return true;
  }

  std::string committed() const { return std::string(buffer.bytes, buffer.used); }

  // Unlike commit_newlines(), this neither asks for room nor starts over: the caller must leave
  // space for the bytes as they are after expansion.
  void commit(const std::string &bytes) {
    char *out = buffer.bytes + buffer.used;
    std::memcpy(out, bytes.data(), bytes.size());
    commit_text(buffer, out + bytes.size());
  }

  std::vector<char> storage;
  text_buffer buffer;
};

struct expansion_case {
  const char *what;
  std::string bytes;
  std::string committed;
};

// GoogleTest finds this by its name and prints the parameter with it in messages, instead of
// dumping the struct's bytes.
void PrintTo(const expansion_case &c, std::ostream *out) { *out << c.what; }

class dos_text_output : public testing::TestWithParam<expansion_case> {};

// The raw bytes lie where their expansion begins, so the text grows over its own input: four LFs
// in a row become eight bytes. The longest result here is 14 bytes, well within the 64.
TEST_P(dos_text_output, turns_each_lf_into_cr_lf) {
  guarded_text_buffer text(64);
  text.commit(GetParam().bytes);
  EXPECT_EQ(text.committed(), GetParam().committed);
  EXPECT_TRUE(text.guard_intact());
}

INSTANTIATE_TEST_SUITE_P(
    cases, dos_text_output,
    testing::Values(expansion_case{"nothing", "", ""}, expansion_case{"no LF", "0123", "0123"},
                    expansion_case{"one LF", "\n", "\r\n"},
                    expansion_case{"digit rows", "0123\n3210\n\n", "0123\r\n3210\r\n\r\n"},
                    expansion_case{"LFs only", "\n\n\n\n", "\r\n\r\n\r\n\r\n"},
                    expansion_case{"LF first", "\n01", "\r\n01"}),
    [](const auto &test) { return test_name(test.param.what); });

// The first commit leaves 4 bytes, "01" CR LF, and the second starts right after them with an LF
// of its own. An expansion that went over the earlier bytes again would double their CR.
TEST(dos_text_output, appends_to_what_was_committed_before) {
  guarded_text_buffer text(64);
  text.commit("01\n");
  text.commit("\n23\n");
  EXPECT_EQ(text.committed(), "01\r\n\r\n23\r\n");
}

// Whatever the buffer holds, a reservation that is granted has room for its
// bytes all being LFs.
TEST(dos_text_output, grants_a_reservation_only_with_room_for_its_worst_case) {
  // Thirteen bytes more than the largest reservation needs at its worst, so that reservation is
  // granted with 0 to 13 bytes used and makes the buffer start over from 14 on.
  const std::size_t size = 2 * output_reserve_limit + 13;
  for (const std::size_t reservation :
       {std::size_t{1}, std::size_t{2}, std::size_t{100}, output_reserve_limit}) {
    // The last value is a completely full buffer. Each step takes a new buffer, so an overrun is
    // reported with the count that caused it.
    for (std::size_t used = 0; used <= size; ++used) {
      guarded_text_buffer text(size);
      // Set directly, as if that many bytes had been committed; what they are does not matter to
      // the guard.
      text.buffer.used = used;
      text.commit_newlines(reservation);
      ASSERT_TRUE(text.guard_intact())
          << "reserving " << reservation << " of " << size << " bytes, " << used << " used";
    }
  }
}

// With 1 byte used, exactly twice the limit is left, which is just enough if all the bytes are
// LFs. With 2 used, one byte is missing and the reservation must be refused.
TEST(dos_text_output, grants_a_reservation_up_to_the_last_byte) {
  guarded_text_buffer text(2 * output_reserve_limit + 1);
  text.buffer.used = 1;
  EXPECT_TRUE(has_text_room(text.buffer, output_reserve_limit));
  text.buffer.used = 2;
  EXPECT_FALSE(has_text_room(text.buffer, output_reserve_limit));
}

// Here one buffer lives through the whole loop, so buffer.used comes from real commits and
// restarts. The 'x' shifts where the next reservation begins, as in NEWLINES.COM.
TEST(dos_text_output, keeps_within_the_buffer_through_reservations_of_every_size) {
  guarded_text_buffer text(4096 + 2 * output_reserve_limit);
  for (std::size_t size = 1; size <= output_reserve_limit; ++size) {
    text.commit("x");
    text.commit_newlines(size);
    ASSERT_TRUE(text.guard_intact()) << "after " << size << " LFs";
    // The guard shows bytes written too far, but not a count that has run past the end, so the
    // count is checked as well.
    ASSERT_LE(text.buffer.used, text.buffer.size);
  }
}

struct tail_case {
  const char *what;
  std::string tail; // its length byte first
  std::vector<std::string> words;
};

// The length counts neither itself nor the closing CR: " A.TXT" gives 6, the six characters, then
// CR. The text must fit a length of one byte.
std::string tail_of(const std::string &text) {
  return std::string(1, static_cast<char>(text.size())) + text + "\r";
}

// Single letters with single blanks pack the most words into a tail: n words take 2n - 1 bytes, so
// a limit of 127 bytes gives 64 words.
std::string many_letters() {
  std::string text = "a";
  while (text.size() + 2 <= command_tail_limit)
    text += " a";
  return text;
}

void PrintTo(const tail_case &c, std::ostream *out) { *out << c.what; }

class dos_command_tail : public testing::TestWithParam<tail_case> {};

TEST_P(dos_command_tail, splits_into_words) {
  const std::string &tail = GetParam().tail;
  // One byte more than the longest tail, for the NUL that ends the last word. The '?' filling
  // makes a word without its NUL show up as a wrong text.
  std::vector<char> text(command_tail_limit + 1, '?');
  // One slot more than the most words, for the null pointer that closes the list.
  std::vector<char *> words(most_tail_words + 1, nullptr);
  // Unsigned, so that a length byte of FFh reads as 255 and not as a negative number.
  std::vector<unsigned char> bytes(tail.begin(), tail.end());
  // Room for the length byte, the 255 bytes it can claim at most, and one more. A 'z' in a word
  // would betray a read past the tail.
  bytes.resize(1 + 255 + 1, 'z'); // what lies past the tail's end is not read
  const std::size_t count = split_command_tail(bytes.data(), text.data(), words.data());
  std::vector<std::string> got;
  for (std::size_t i = 0; i < count; ++i)
    got.emplace_back(words[i]);
  EXPECT_EQ(got, GetParam().words);
  EXPECT_EQ(words[count], nullptr);
}

// In "only as many bytes as its length", the 5 covers " AB C", so the D is left out. In the
// 127-byte case the length says 255, but the blank and 126 letters already make 127, so XYZ must
// not appear.
INSTANTIATE_TEST_SUITE_P(
    cases, dos_command_tail,
    testing::Values(
        tail_case{"empty", tail_of(""), {}}, tail_case{"blanks only", tail_of(" \t "), {}},
        tail_case{"one name", tail_of(" A.TXT"), {"A.TXT"}},
        tail_case{"names apart by spaces", tail_of(" A.TXT  B.TXT "), {"A.TXT", "B.TXT"}},
        tail_case{"names apart by a tab", tail_of(" A.TXT\tB.TXT"), {"A.TXT", "B.TXT"}},
        tail_case{
            "names apart by tabs and spaces", tail_of("\tA.TXT \t B.TXT\t"), {"A.TXT", "B.TXT"}},
        tail_case{"names apart by a CR", tail_of(" A.TXT\rB.TXT"), {"A.TXT", "B.TXT"}},
        tail_case{
            "Shift_JIS in a name", tail_of(" \x82\xa0\x88\x9f.TXT"), {"\x82\xa0\x88\x9f.TXT"}},
        tail_case{"only as many bytes as its length", std::string("\x05 AB CD\r"), {"AB", "C"}},
        tail_case{"at most 127 bytes, whatever its length says",
                  std::string("\xff ") + std::string(126, 'n') + "XYZ",
                  {std::string(126, 'n')}},
        tail_case{"as many words as fit", tail_of(many_letters()),
                  std::vector<std::string>(most_tail_words, "a")}),
    [](const auto &test) { return test_name(test.param.what); });

// The texts of the host's C library for the same failures.
struct error_case {
  unsigned dos_code;
  int host_error;
};

void PrintTo(const error_case &c, std::ostream *out) {
  *out << "DOS error " << c.dos_code << ", errno " << c.host_error;
}

class dos_error_texts : public testing::TestWithParam<error_case> {};

TEST_P(dos_error_texts, match_the_host_s) {
  // The function takes the DOS code negated, so code 2 goes in as -2. The cast comes first because
  // negating the unsigned code would wrap to a huge value.
  EXPECT_STREQ(dos_error_text(-static_cast<int>(GetParam().dos_code)),
               std::strerror(GetParam().host_error));
}

// Different DOS codes may share one text: 02h (file not found) and 03h (path not found) both read
// as ENOENT. The test names are made from the codes, so a code can be listed only once.
INSTANTIATE_TEST_SUITE_P(codes, dos_error_texts,
                         testing::Values(error_case{0x02, ENOENT}, error_case{0x03, ENOENT},
                                         error_case{0x04, EMFILE}, error_case{0x05, EACCES},
                                         error_case{0x06, EBADF}, error_case{0x13, EROFS},
                                         error_case{disk_full, ENOSPC}, error_case{0x1F, EIO},
                                         error_case{0x1E, EIO}),
                         [](const auto &test) { return hex_name("code_", test.param.dos_code); });

struct device_case {
  const char *what;
  bool failed;
  std::uint16_t info;
  bool may_wait;
};

void PrintTo(const device_case &c, std::ostream *out) { *out << c.what; }

class dos_device_info : public testing::TestWithParam<device_case> {};

TEST_P(dos_device_info, tells_whether_a_read_may_wait) {
  EXPECT_EQ(device_read_may_wait(GetParam().failed, GetParam().info), GetParam().may_wait);
}

// Bit 7 of the word marks a character device: it is set in 80D3h and 8084h and clear in 0002h and
// 0042h. The refused call carries the console's word and still expects false, so the failure has
// to outweigh the word.
INSTANTIATE_TEST_SUITE_P(cases, dos_device_info,
                         testing::Values(device_case{"the console", false, 0x80D3, true},
                                         device_case{"the NUL device", false, 0x8084, true},
                                         device_case{"a file on drive C", false, 0x0002, false},
                                         device_case{"a file not yet written", false, 0x0042,
                                                     false},
                                         device_case{"a refused call", true, 0x80D3, false}),
                         [](const auto &test) { return test_name(test.param.what); });

// The image the character generator serves, as the PC-98's BIOS serves its
// ROM.
const unsigned char *served_image = cgdots_font_image;

// The signature has no argument for an image, so the one to read is taken from served_image, which
// a test sets before it makes a dump.
void host_pattern(std::uint16_t code, font_pattern *record) {
  read_character_pattern(served_image, code, reinterpret_cast<std::uint8_t *>(record));
}

// Leaves the record as it is, as a BIOS that does not answer does.
void no_answer(std::uint16_t, font_pattern *) {}

// Puts the parts one after another in order, so a part of the wrong size shifts all that follows.
// The A5h filling makes a byte that a part counts but does not write show up in the dump, and the
// extra last byte catches a write past the limit.
std::vector<unsigned char> dump_of(pattern_source source) {
  std::vector<unsigned char> dump;
  for (unsigned part = 0; part < dump_part_count; ++part) {
    std::vector<unsigned char> bytes(dump_part_limit + 1, 0xA5);
    const std::size_t size = make_dump_part(part, bytes.data(), source);
    // EXPECT and not ASSERT below: a fatal assertion returns without a value, which a function
    // returning a vector cannot do.
    EXPECT_LE(size, dump_part_limit) << "part " << part;
    EXPECT_EQ(bytes[dump_part_limit], 0xA5) << "part " << part << " wrote past the limit";
    dump.insert(dump.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
  }
  return dump;
}

// The first offset where two dumps differ, for the failure message.
std::size_t first_difference(const std::vector<unsigned char> &a, const unsigned char *b) {
  // Gives a.size() when nothing differs, which is why the tests expect font_rom_size. Only the end
  // of a bounds the comparison, so b must be at least as long; the tests check the size first.
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b).first - a.begin());
}

TEST(dos_font_dump, of_the_built_in_image_is_that_image) {
  served_image = cgdots_font_image;
  const std::vector<unsigned char> dump = dump_of(host_pattern);
  ASSERT_EQ(dump.size(), font_rom_size);
  EXPECT_EQ(first_difference(dump, cgdots_font_image), font_rom_size);
}

// Every byte that a dump takes from the service inverted: a dump that keeps
// any of the built-in image's bytes, or puts a byte in another's place,
// differs from it.
TEST(dos_font_dump, of_an_image_unlike_the_built_in_one_is_that_image) {
  std::vector<unsigned char> image(cgdots_font_image, cgdots_font_image + font_rom_size);
  for (std::size_t i = font_rom_ank8_offset; i < font_rom_kanji_offset; ++i)
    image[i] ^= 0xFF;
  for (unsigned row = font_rom_first_row; row <= font_rom_last_row; ++row)
    for (unsigned column = JIS_FIRST_BYTE; column <= JIS_LAST_BYTE; ++column) {
      // In a half-width row only the first half of a cell is inverted. The rest stays as in the
      // built-in image, and the dump is expected to match that too.
      const std::size_t bytes = is_halfwidth_row(row) ? font_rom_cell_size / 2 : font_rom_cell_size;
      for (std::size_t i = 0; i < bytes; ++i)
        image[font_rom_cell_offset(row, column) + i] ^= 0xFF;
    }
  served_image = image.data();
  const std::vector<unsigned char> dump = dump_of(host_pattern);
  // Put back before the assertions: ASSERT_EQ leaves the test on failure, and served_image would
  // then point into the destroyed local image.
  served_image = cgdots_font_image;
  ASSERT_EQ(dump.size(), font_rom_size);
  EXPECT_EQ(first_difference(dump, image.data()), font_rom_size);
}

// Zeros throughout mean that an unanswered request yields a blank glyph, not the pattern of the
// request before it. Bytes a part left unwritten would be A5h and lower the count.
TEST(dos_font_dump, of_codes_left_unanswered_is_blank) {
  const std::vector<unsigned char> dump = dump_of(no_answer);
  ASSERT_EQ(dump.size(), font_rom_size);
  EXPECT_EQ(std::count(dump.begin(), dump.end(), 0), static_cast<std::ptrdiff_t>(font_rom_size));
}

struct directory_case {
  const char *what;
  const char *path;
  const char *directory;
};

void PrintTo(const directory_case &c, std::ostream *out) { *out << c.what; }

class dos_dump_directory : public testing::TestWithParam<directory_case> {};

TEST_P(dos_dump_directory, is_the_one_the_file_is_in) {
  const std::string path = GetParam().path;
  // The longest result adds ".\" and a NUL to the path: a bare "A:" would need the five bytes of
  // "A:.\" and its NUL.
  std::vector<char> directory(path.size() + 3, '?');
  dump_directory(path.c_str(), directory.data());
  EXPECT_STREQ(directory.data(), GetParam().directory);
}

// The directory keeps its closing separator as it was written, slash or backslash, so a file name
// can follow directly. A drive without a separator means that drive's current folder, so
// "A:FONT.ROM" gives "A:.\" and not the root "A:\".
INSTANTIATE_TEST_SUITE_P(
    paths, dos_dump_directory,
    testing::Values(directory_case{"a name alone", "FONT.ROM", ".\\"},
                    directory_case{"a drive and a name", "A:FONT.ROM", "A:.\\"},
                    directory_case{"the root of a drive", "A:\\FONT.ROM", "A:\\"},
                    directory_case{"the root", "\\FONT.ROM", "\\"},
                    directory_case{"folders", "DUMPS\\PC98\\FONT.ROM", "DUMPS\\PC98\\"},
                    directory_case{"a slash", "DUMPS/FONT.ROM", "DUMPS/"},
                    directory_case{"a drive and a folder", "A:DUMPS\\FONT.ROM", "A:DUMPS\\"},
                    // 表 is 95h 5Ch in Shift_JIS: its second byte is no separator.
                    directory_case{"a Japanese name", "\x95\x5C.ROM", ".\\"},
                    directory_case{"a Japanese folder", "\x95\x5C\\FONT.ROM", "\x95\x5C\\"}),
    [](const auto &test) { return test_name(test.param.what); });

struct dump_name_case {
  const char *what;
  const char *path;
  const char *fault; // null: taken
};

void PrintTo(const dump_name_case &c, std::ostream *out) { *out << c.what; }

class dos_dump_name : public testing::TestWithParam<dump_name_case> {};

TEST_P(dos_dump_name, is_taken_only_where_dos_gives_it_back) {
  const char *const fault = dump_name_fault(GetParam().path);
  // A null is spelled out as "taken", so that a failure reads as words on both sides.
  EXPECT_STREQ(fault ? fault : "taken", GetParam().fault ? GetParam().fault : "taken");
}

// These are compared whole with what dump_name_fault() returns, so a change of wording there has
// to be made here as well.
constexpr const char *wildcard = "a wildcard names no one file";
constexpr const char *folder = "names a folder, not a file";
constexpr const char *bad_character =
    "not an MS-DOS file name (a character DOS does not take in one)";
constexpr const char *too_long =
    "not an MS-DOS file name (longer than 8 characters, a dot and 3 more)";
constexpr const char *device = "a device, not a file";

// Lengths count bytes, not characters: four Japanese pairs fill the eight, and one more letter is
// too long. A device name counts whatever its case or extension ("nul.rom") but only as the last
// part of the path, so "NUL\FONT.ROM" is taken. A wildcard is refused in a folder too.
INSTANTIATE_TEST_SUITE_P(
    names, dos_dump_name,
    testing::Values(
        dump_name_case{"eight and three", "FONTDUMP.ROM", nullptr},
        dump_name_case{"small letters", "a:\\dumps\\font.rom", nullptr},
        dump_name_case{"no extension", "FONT", nullptr},
        dump_name_case{"a dot and no extension", "FONT.", nullptr},
        dump_name_case{"punctuation DOS takes", "!#$%&'().-@^", nullptr},
        dump_name_case{"more punctuation DOS takes", "_`{}~.ROM", nullptr},
        dump_name_case{"eight Japanese bytes", "\x83\x74\x83\x48\x83\x93\x83\x67.ROM", nullptr},
        dump_name_case{"a pair whose second byte is a backslash's", "\x95\x5C.ROM", nullptr},
        dump_name_case{"half-width katakana", "\xcc\xab\xdd\xc4.ROM", nullptr},
        dump_name_case{"a name like a device's", "CONFIG.ROM", nullptr},
        dump_name_case{"COM0 is no port", "COM0.ROM", nullptr},
        dump_name_case{"a folder named like a device", "NUL\\FONT.ROM", nullptr},
        dump_name_case{"a star", "*.ROM", wildcard},
        dump_name_case{"a question mark", "?.ROM", wildcard},
        dump_name_case{"a wildcard in a folder", "DUMP?\\FONT.ROM", wildcard},
        dump_name_case{"a folder's backslash at the end", "DUMPS\\", folder},
        dump_name_case{"a drive alone", "A:", folder},
        dump_name_case{"the folder itself", "A:.", folder},
        dump_name_case{"the folder above", "..", folder},
        dump_name_case{"nine letters", "FONTDUMPS.ROM", too_long},
        dump_name_case{"a four-letter extension", "FONT.ROMS", too_long},
        dump_name_case{"nine Japanese bytes", "\x83\x74\x83\x48\x83\x93\x83\x67X.ROM", too_long},
        dump_name_case{"two dots", "FONT.ROM.BAK", bad_character},
        dump_name_case{"a leading dot", ".ROM", bad_character},
        dump_name_case{"a plus", "A+B.ROM", bad_character},
        dump_name_case{"a bracket", "[A].ROM", bad_character},
        dump_name_case{"a control byte", "A\x01.ROM", bad_character},
        dump_name_case{"NUL", "NUL", device},
        dump_name_case{"nul with an extension", "nul.rom", device},
        dump_name_case{"CON in a folder", "A:\\DUMPS\\CON.ROM", device},
        dump_name_case{"PRN", "PRN", device}, dump_name_case{"AUX", "AUX.ROM", device},
        dump_name_case{"COM1", "COM1", device}, dump_name_case{"LPT9", "lpt9.rom", device}),
    [](const auto &test) { return test_name(test.param.what); });

} // namespace
