/*
 * Checks how a character code becomes a pattern record, and how a user's font file becomes the
 * image such patterns are read from. The first tests read codes from the built-in image and a
 * crafted one, and compare each record with bytes picked out of the image by offset. The later
 * ones pass files to read_font_file(), each as a regular file and again through a pipe, and
 * compare the image buffer afterwards. Records and buffers are filled with a known byte
 * beforehand, so a byte that was not written can be told from one that was. The crafted image
 * links the two parts: the accepted files, and many of the refused ones, are made from it.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "files/write_all.h"
#include "font/character_generator.h"
#include "font/font_file.h"
#include "font/font_rom.h"
#include "platform/bios.h"
#include "support/bytes.h"
#include "support/crafted_font.h"
#include "support/test_names.h"

namespace {

using bytes = std::vector<unsigned char>;

// Built at the first call and kept for the whole run. Being a static inside a function, it is
// ready when the constants further down are initialised from it, and pointers into it stay good.
const bytes &crafted() {
  static const bytes image = crafted_font_image();
  return image;
}

struct pattern {
  std::array<std::uint8_t, 64> record; // past the 34 bytes: must stay untouched
  std::size_t written;                 // bytes up to the last one written
};

// Reads code into a record filled with one byte, then another: a byte that
// differs from its filling in either was written.
pattern read_pattern(const unsigned char *image, std::uint16_t code) {
  // Starts written at 0, which is what stays if the call writes nothing at all.
  pattern p{};
  std::array<std::uint8_t, 64> other;
  other.fill(0x5A);
  read_character_pattern(image, code, other.data());
  p.record.fill(0xA5);
  read_character_pattern(image, code, p.record.data());
  // The last changed byte decides, so an 8x16 pattern gives 2 + 16 = 18. A pattern byte that
  // happens to be A5h looks untouched in the first record but differs from 5Ah in the other, and
  // is still counted.
  for (std::size_t i = 0; i < p.record.size(); ++i)
    if (p.record[i] != 0xA5 || other[i] != 0x5A)
      p.written = i + 1;
  return p;
}

// Leaves out the height and width bytes in front. At least those two must have been written, or
// the range would end before it begins.
std::string bits_of(const pattern &p) {
  return std::string(p.record.begin() + 2, p.record.begin() + static_cast<long>(p.written));
}

constexpr std::size_t cell(unsigned row, unsigned column) {
  return font_rom_cell_offset(row, column);
}

// The layout of a dump, as emulators read it: the one place where its
// numbers are written out apart from font_rom.h.
TEST(font_rom, is_laid_out_as_a_dump) {
  // The numbers follow from the sizes: 256 patterns of 8 bytes end at 800h, and 256 of 16 bytes
  // end at 1800h. A cell is 20h bytes and a row is 96 cells, or C00h bytes, from column 20h to
  // 7Fh, so 1820h + C00h = 2420h. Cell 7C7Eh begins at 467C0h and one more cell follows it, which
  // gives 288768 bytes.
  EXPECT_EQ(font_rom_ank8_offset, 0x0000u);
  EXPECT_EQ(font_rom_ank16_offset, 0x0800u);
  EXPECT_EQ(cell(0x21, 0x20), 0x1800u);
  EXPECT_EQ(cell(0x21, 0x21), 0x1820u);
  EXPECT_EQ(cell(0x22, 0x21), 0x2420u);
  EXPECT_EQ(cell(0x7C, 0x7E), 0x467C0u);
  EXPECT_EQ(font_rom_size, 288768u);
}
// The largest std::size_t, which can be no offset into the image. It marks codes whose record is
// all zero bits.
constexpr std::size_t blank = ~std::size_t{0};

struct range_case {
  const char *what;
  std::uint16_t code;
  // In units of 8 dots, as the record's first two bytes have them: 2 and 1 mean 8 dots wide and 16
  // high.
  std::uint8_t height, width;
  std::size_t from; // where in the image its bits are, or blank
};

// The bits a case expects from image: 8 or 16 bytes as they lie, or a 16x16
// cell's left and right halves taken a dot row at a time.
std::string expected_bits(const unsigned char *image, const range_case &c) {
  // Height times 8 dot rows, each of width bytes: 8 for 8x8, 16 for 8x16 and 32 for 16x16.
  const std::size_t size = c.height * 8u * c.width;
  // Has to come before the pointer is formed, since blank added to the image's address would point
  // nowhere.
  if (c.from == blank)
    return std::string(size, '\0');
  const char *at = reinterpret_cast<const char *>(image + c.from);
  // One byte to a dot row is already the record's order. It holds for the half-width rows too,
  // whose 16 bytes are the first half of a 32-byte cell.
  if (c.width == 1)
    return std::string(at, size);
  std::string bits;
  // The image stores the whole left half and then the right one, while the record goes row by row:
  // bytes 0 and 16 of the cell, then 1 and 17, up to 15 and 31.
  for (int y = 0; y < 16; ++y)
    bits += {at[y], at[16 + y]};
  return bits;
}

class service_range : public testing::TestWithParam<range_case> {};

TEST_P(service_range, serves_its_range_from_the_image_in_the_record_layout) {
  const range_case &c = GetParam();
  // Reading a second image shows that the patterns come from the pointer passed in and not from
  // the built-in font.
  for (const unsigned char *image : {cgdots_font_image, crafted().data()}) {
    SCOPED_TRACE(image == cgdots_font_image ? "the built-in image" : "a crafted image");
    const pattern p = read_pattern(image, c.code);
    EXPECT_EQ(p.record[0], c.height) << c.what;
    EXPECT_EQ(p.record[1], c.width) << c.what;
    // The exact length matters as much as the bits: nothing may be written past the pattern,
    // because a caller's record may be no longer than that.
    EXPECT_EQ(p.written, 2u + c.height * 8u * c.width) << c.what;
    EXPECT_EQ(bits_of(p), expected_bits(image, c)) << c.what;
  }
}

// The cases stand at the edges of each range. High byte 00h gives 8x8, 80h gives 8x16, rows 29h to
// 2Bh give 8x16 out of the kanji cells, and the other rows from 21h to 7Ch give 16x16. What lies
// outside, in the high or the low byte, is a blank 16x16 pattern. The test names are made from the
// codes, so no code may be listed twice.
INSTANTIATE_TEST_SUITE_P(
    codes, service_range,
    testing::Values(range_case{"8x8 one-byte", 0x0041, 1, 1, 0x41 * 8},
                    range_case{"8x8 first one-byte", 0x0000, 1, 1, 0},
                    range_case{"8x8 last one-byte", 0x00FF, 1, 1, 0xFF * 8},
                    range_case{"8x16 one-byte", 0x8041, 2, 1, font_rom_ank16_offset + 0x41 * 16},
                    range_case{"8x16 first one-byte", 0x8000, 2, 1, font_rom_ank16_offset},
                    range_case{"8x16 last one-byte", 0x80FF, 2, 1,
                               font_rom_ank16_offset + 0xFF * 16},
                    range_case{"half-width row 29h", 0x2941, 2, 1, cell(0x29, 0x41)},
                    range_case{"half-width first cell", 0x2921, 2, 1, cell(0x29, 0x21)},
                    range_case{"half-width last cell", 0x2B7E, 2, 1, cell(0x2B, 0x7E)},
                    range_case{"JIS first cell", 0x2121, 2, 2, cell(0x21, 0x21)},
                    range_case{"JIS X 0208 kana", 0x2422, 2, 2, cell(0x24, 0x22)},
                    range_case{"row before the half-width rows", 0x287E, 2, 2, cell(0x28, 0x7E)},
                    range_case{"row after the half-width rows", 0x2C21, 2, 2, cell(0x2C, 0x21)},
                    range_case{"JIS X 0208 last kanji", 0x7426, 2, 2, cell(0x74, 0x26)},
                    range_case{"last cell of the image", 0x7C7E, 2, 2, cell(0x7C, 0x7E)},
                    range_case{"row 7Dh, not in the image", 0x7D21, 2, 2, blank},
                    range_case{"row 7Eh, not in the image", 0x7E7E, 2, 2, blank},
                    range_case{"low byte below 21h", 0x2420, 2, 2, blank},
                    range_case{"low byte above 7Eh", 0x247F, 2, 2, blank},
                    range_case{"half-width row, low byte 20h", 0x2920, 2, 2, blank},
                    range_case{"high byte 01h", 0x0141, 2, 2, blank},
                    range_case{"high byte 20h", 0x2021, 2, 2, blank},
                    range_case{"high byte 7Fh", 0x7F21, 2, 2, blank},
                    range_case{"high byte 81h", 0x8141, 2, 2, blank},
                    range_case{"high byte FFh", 0xFFFF, 2, 2, blank}),
    [](const auto &test) { return hex_name("code_", test.param.code); });

TEST(character_generator, answers_function_14h_only_and_returns_al) {
  // Two size bytes and 32 bytes of a 16x16 pattern, the longest record there is.
  std::array<std::uint8_t, 34> record;
  record.fill(0xA5);
  // Another function number must leave the record alone and still hand AL back. The code passed is
  // one that function 14h would answer, so only the function number can be the cause.
  EXPECT_EQ(call_int18(0x13, 0x41, 0x0041, record.data()), 0x41);
  EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](auto b) { return b == 0xA5; }));
  // AL comes back unchanged from the function that is served, too; the result is in the record.
  EXPECT_EQ(call_int18(0x14, 0x22, 0x2422, record.data()), 0x22);
  EXPECT_EQ(record[0], 2);
  EXPECT_EQ(record[1], 2);
}

// How a test hands read_font_file() a file's bytes: as a regular file, or
// through a pipe, which can neither seek nor tell its size.
enum class font_file_kind { regular, pipe };

// Ends the names of the tests that run once for each kind.
std::string kind_name(font_file_kind kind) {
  return kind == font_file_kind::regular ? "a_regular_file" : "a_pipe";
}

struct read_back {
  // Converts to false when the read succeeded. Otherwise it holds an error number, or 0 and a
  // reason in words.
  failure failed;
  bool has_ank8 = false;
  bytes image = bytes(font_rom_size, 0x5A); // as it was before the read
};

// Gives file to read_font_file() in the way kind says and returns everything the call left behind:
// its failure, its flag and the buffer.
read_back read_font_bytes(const std::string &file, font_file_kind kind) {
  read_back back;
  if (kind == font_file_kind::regular) {
    // The process number keeps tests that run at the same time in separate processes from writing
    // to the same file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("cgdots-font-" + std::to_string(::getpid()) + ".bin");
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before it is read.
    std::ofstream(path, std::ios::binary) << file;
    back.failed = read_font_file(path.c_str(), back.image.data(), back.has_ank8);
    std::filesystem::remove(path);
    return back;
  }
  int ends[2];
  if (::pipe(ends) != 0)
    throw std::runtime_error("pipe");
  // The writing needs its own thread: a pipe holds far less than a font image by default, so
  // writing it all before reading would block for ever.
  std::thread writer([&] {
    // A reader that stops early makes the write fail, not the test.
    sigset_t pipe_signal;
    // A write to a pipe that no one reads raises SIGPIPE, which would end the whole test program.
    // Blocked in this thread, it leaves the write to fail with EPIPE instead.
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    write_all(ends[1], file.data(), file.size());
    ::close(ends[1]);
  });
  // The path opens the pipe's read end by name, so the reader takes the same way in as for a file.
  back.failed = read_font_file(("/dev/fd/" + std::to_string(ends[0])).c_str(), back.image.data(),
                               back.has_ank8);
  ::close(ends[0]);
  // Joined only after the read end is closed. If the reader stopped early, the writer may be
  // waiting on a full pipe, and it is the close that wakes it. The thread also uses file and ends
  // by reference, so it must be over before they go.
  writer.join();
  return back;
}

// The crafted image in the two forms that are accepted, byte for byte here and as a bitmap below.
// The refused cases cut or alter copies of them.
const std::string dump = as_text(crafted());
const std::string bitmap = font_bitmap_of(crafted().data());

// A bitmap's pixels begin right after its 40-byte header's palette.
constexpr std::size_t bitmap_headers = 14 + 40 + 8;
// The longest gap that is accepted, 1048576 bytes. One case reads exactly this much and another is
// refused for one byte more.
constexpr std::size_t largest_gap = std::size_t{1} << 20;

// Bytes 10 to 13 of a BMP file say where its pixels begin. The file is taken by value, so the
// shared bitmap stays as it was.
std::string with_pixel_offset(std::string file, std::uint32_t offset) {
  font_bitmap_detail::put(file, 10, offset, 4);
  return file;
}

// The bitmap with a gap of size bytes between its palette and its pixels.
std::string with_gap(std::size_t size) {
  // The headers end at byte 62, so a gap of 1000 puts the pixels at 1062. The gap is filled with
  // A5h, which would show up in the patterns if it were taken for pixels.
  return with_pixel_offset(bitmap.substr(0, bitmap_headers),
                           static_cast<std::uint32_t>(bitmap_headers + size)) +
         std::string(size, '\xA5') + bitmap.substr(bitmap_headers);
}

// Runs each test for both kinds, since a pipe must give the same image though it cannot seek past
// a gap.
class user_font_file : public testing::TestWithParam<font_file_kind> {};

TEST_P(user_font_file, a_dump_is_the_image_as_it_is) {
  const read_back back = read_font_bytes(dump, GetParam());
  ASSERT_FALSE(back.failed) << failure_reason(back.failed);
  EXPECT_TRUE(back.has_ank8);
  EXPECT_TRUE(back.image == crafted());
}

TEST_P(user_font_file, a_bitmap_gives_its_8x16_and_16x16_patterns_and_leaves_the_8x8_set) {
  // The 8x8 set as it was, then the crafted image's patterns.
  bytes expected = crafted();
  // A bitmap has no 8x8 set, so the first 800h bytes must still hold the 5Ah that read_back filled
  // them with.
  std::fill(expected.begin(), expected.begin() + font_rom_ank16_offset, 0x5A);
  struct accepted {
    const char *what;
    std::string file;
  };
  // Variants that differ in their bytes but must give the same image: longer headers, a colour
  // count of 2, extra bytes at the end, a gap before the pixels, and a palette in the other order.
  // In that last one the bits are inverted, so the reader has to go by the colours and not by the
  // bit values.
  const accepted files[] = {
      {"a 40-byte header", bitmap},
      {"a 108-byte header", font_bitmap_of(crafted().data(), {.info_size = 108})},
      {"a 124-byte header", font_bitmap_of(crafted().data(), {.info_size = 124})},
      {"bytes after the pixels", bitmap + "more bytes after the pixels"},
      {"two colours counted", font_bitmap_of(crafted().data(), {.colours = 2})},
      // Ink is the 1 bit here, as an editor may save it: the same look.
      {"white before black", font_bitmap_of(crafted().data(), {.palette = {0xFFFFFF, 0x000000}})},
      {"the largest gap before the pixels", with_gap(largest_gap)},
  };
  for (const accepted &a : files) {
    const read_back back = read_font_bytes(a.file, GetParam());
    ASSERT_FALSE(back.failed) << a.what << ": " << failure_reason(back.failed);
    // Tells the caller that the 8x8 patterns did not come from this file.
    EXPECT_FALSE(back.has_ank8);
    EXPECT_TRUE(back.image == expected) << a.what;
  }
}

INSTANTIATE_TEST_SUITE_P(files, user_font_file,
                         testing::Values(font_file_kind::regular, font_file_kind::pipe),
                         [](const auto &test) { return kind_name(test.param); });

struct refused_case {
  // Free text, unlike a test name; test_name() turns it into one below.
  const char *what;
  std::string file;
  // The whole reason, compared exactly, so each case also shows which check refused the file.
  std::string why;
};

class refused_font_file : public testing::TestWithParam<std::tuple<refused_case, font_file_kind>> {
};

TEST_P(refused_font_file, is_not_a_font_image) {
  const auto &[c, kind] = GetParam();
  const read_back back = read_font_bytes(c.file, kind);
  // An error number of 0 sets these apart from failures of the system: the file could be read, but
  // is no font.
  EXPECT_EQ(back.failed.error, 0);
  EXPECT_EQ(back.failed.why, c.why);
  // A refused file must leave the buffer as it was, even when it breaks off in the middle of its
  // pixels. The image may therefore be filled in only once the whole file has been accepted.
  EXPECT_TRUE(std::all_of(back.image.begin(), back.image.end(), [](auto b) { return b == 0x5A; }));
}

// The start of the message for a file of neither form; each case adds what was found, such as its
// size.
const std::string neither =
    "not a font image (a 288768-byte font-ROM dump or a 2048x2048 one-bit BMP): ";
const char *const past_the_end = "BMP: pixels end past the file";
const char *const headers_past_the_end = "BMP: the headers end past the file";

// A bitmap whose two colours are given as red, green and blue from the high byte down, so FF0000h
// is red.
std::string with_palette(std::uint32_t first, std::uint32_t second) {
  return font_bitmap_of(crafted().data(), {.palette = {first, second}});
}

// Cuts are placed by the headers' 62 bytes: 30 falls within them, 61 within the palette, and 62 +
// 500 inside a gap of 1000. The gap in a message is the offset less those 62, so FFFFFFFFh gives
// 4294967233. The last file is one byte longer than 16777216, the point at which its size is no
// longer counted out. Combine runs each case both as a file and through a pipe, and expects the
// same words from both.
INSTANTIATE_TEST_SUITE_P(
    files, refused_font_file,
    testing::Combine(
        testing::Values(
            refused_case{"empty", "", neither + "0 bytes"},
            refused_case{"a dump one byte short", dump.substr(1), neither + "288767 bytes"},
            refused_case{"a dump one byte long", dump + '\0', neither + "288769 bytes, and no BMP"},
            refused_case{"one byte", "B", neither + "1 byte"},
            refused_case{"a BDF font", "STARTFONT 2.1\n",
                         neither + "a BDF font (cgfont convert --bdf makes an image of it)"},
            refused_case{"a bitmap one byte short", bitmap.substr(0, bitmap.size() - 1),
                         past_the_end},
            refused_case{"a bitmap's headers only", bitmap.substr(0, bitmap_headers), past_the_end},
            refused_case{"a bitmap cut in its headers", bitmap.substr(0, 30), headers_past_the_end},
            refused_case{"a bitmap cut in its palette", bitmap.substr(0, bitmap_headers - 1),
                         headers_past_the_end},
            refused_case{"a bitmap cut inside a gap before its pixels",
                         with_gap(1000).substr(0, bitmap_headers + 500), past_the_end},
            refused_case{"a bitmap cut past a gap before its pixels",
                         with_gap(1000).substr(0, bitmap_headers + 1000 + 100), past_the_end},
            refused_case{"a bitmap 1024 wide", font_bitmap_of(crafted().data(), {.width = 1024}),
                         "BMP: 1024x2048 dots: a font image is 2048x2048"},
            refused_case{"a bitmap 1024 high", font_bitmap_of(crafted().data(), {.height = 1024}),
                         "BMP: 2048x1024 dots: a font image is 2048x2048"},
            refused_case{"a top-down bitmap", font_bitmap_of(crafted().data(), {.height = -2048}),
                         "BMP: top-down rows are not taken"},
            refused_case{"a bitmap of 8 bits per pixel",
                         font_bitmap_of(crafted().data(), {.bits_per_pixel = 8}),
                         "BMP: 8 bits per dot: only one-bit bitmaps are taken"},
            refused_case{"a bitmap of two planes", font_bitmap_of(crafted().data(), {.planes = 2}),
                         "BMP: 2 planes: only one is taken"},
            refused_case{"a compressed bitmap",
                         font_bitmap_of(crafted().data(), {.compression = 1}),
                         "BMP: compressed pixels are not taken"},
            refused_case{"a bitmap with a version 2 header",
                         font_bitmap_of(crafted().data(), {.info_size = 12}),
                         "BMP: 12-byte header: only 40-, 108- and 124-byte headers are taken"},
            refused_case{"a bitmap whose pixels overlap its headers", with_pixel_offset(bitmap, 0),
                         "BMP: pixels begin within the headers"},
            refused_case{"a bitmap whose pixels begin in its palette",
                         with_pixel_offset(bitmap, bitmap_headers - 1),
                         "BMP: pixels begin within the headers"},
            refused_case{"a bitmap whose pixels lie past the largest gap",
                         with_gap(largest_gap + 1),
                         "BMP: pixels begin 1048577 bytes past the palette: at most 1048576 are "
                         "taken"},
            // Read through the gap, a pipe would give 4 GiB of it first.
            refused_case{"a bitmap whose pixels begin at the last offset",
                         with_pixel_offset(bitmap, 0xFFFFFFFF),
                         "BMP: pixels begin 4294967233 bytes past the palette: at most 1048576 "
                         "are taken"},
            refused_case{"a bitmap of grey and white", with_palette(0x808080, 0xFFFFFF),
                         "BMP: a palette of 808080h and FFFFFFh: a font bitmap's is black and "
                         "white"},
            refused_case{"a bitmap of black and black", with_palette(0x000000, 0x000000),
                         "BMP: a palette of 000000h and 000000h: a font bitmap's is black and "
                         "white"},
            refused_case{"a bitmap of red and white", with_palette(0xFF0000, 0xFFFFFF),
                         "BMP: a palette of FF0000h and FFFFFFh: a font bitmap's is black and "
                         "white"},
            refused_case{"a bitmap of one colour", font_bitmap_of(crafted().data(), {.colours = 1}),
                         "BMP: palette size 1: a font bitmap's palette has two colours"},
            refused_case{"a bitmap of 256 colours",
                         font_bitmap_of(crafted().data(), {.colours = 256}),
                         "BMP: palette size 256: a font bitmap's palette has two colours"},
            refused_case{"not BM", "BN" + bitmap.substr(2),
                         neither + std::to_string(bitmap.size()) + " bytes, and no BMP"},
            // A pipe is read no further than this to tell the size.
            refused_case{"longer than a size is told", std::string((1 << 24) + 1, 'x'),
                         neither + "more than 16777216 bytes, and no BMP"}),
        testing::Values(font_file_kind::regular, font_file_kind::pipe)),
    [](const auto &test) {
      // Both parts are needed: each case runs for two kinds, and test names within a suite must
      // differ.
      return test_name(std::get<0>(test.param).what) + "_from_" +
             kind_name(std::get<1>(test.param));
    });

} // namespace
