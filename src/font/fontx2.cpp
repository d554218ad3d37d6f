/*
 * Converts between FONTX2 files and an image in a dump's layout, both ways. A read goes from the
 * open file through the header check to one reader per set; each draws its bytes through take() in
 * file order, without seeking, so the calls must follow the order of the format. The two-byte
 * reader needs the whole table of blocks first, because a pattern's code is known only from its
 * position. The writer walks the image by lead byte and emits the same sequence.
 */
#include "font/fontx2.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/open_file.h"
#include "files/read_some.h"
#include "font/character_set.h"
#include "font/font_rom.h"
#include "font/little_endian.h"

namespace {

// 6 bytes of signature, 8 of name, then width, height and code flag, which is why check_header
// finds those three at 14, 15 and 16.
constexpr std::size_t header_size = 17;
constexpr std::size_t one_byte_patterns = 256 * 16;
constexpr std::size_t cell_pattern_size = 32;

// The file, read through a buffer of its own, so that no file is ever held
// whole however long it is.
struct fontx2_input {
  int fd = -1;
  failure failed; // of the read that failed
  // The bytes from at to end are read but not yet taken; at == end means the buffer is empty.
  std::size_t at = 0, end = 0;
  unsigned char buffer[1 << 15];
};

// The next size bytes of the file into bytes; false where the file ends
// first or a read fails.
bool take(fontx2_input &in, unsigned char *bytes, std::size_t size) {
  // A request may straddle two reads. With one block the patterns begin at byte 22, so a full
  // first buffer of 32768 bytes ends 10 bytes into the 1024th pattern, and the other 22 come from
  // the next read.
  while (size > 0) {
    if (in.at == in.end) {
      in.at = 0;
      // At the file's end the read succeeds with no bytes, so failed stays empty; failed_take
      // tells the two cases apart by that.
      if ((in.failed = read_some(in.fd, in.buffer, sizeof in.buffer, in.end)) || in.end == 0)
        return false;
    }
    const std::size_t part = std::min(size, in.end - in.at);
    std::memcpy(bytes, in.buffer + in.at, part);
    in.at += part;
    bytes += part;
    size -= part;
  }
  return true;
}

// Why take() failed: the read's error, or the file's end before what.
failure failed_take(const fontx2_input &in, const char *what) {
  if (in.failed)
    return in.failed;
  return refusal("FONTX2: %s past the file", what);
}

failure patterns_past_the_end() { return refusal("FONTX2: patterns end past the file"); }

// The size of the named file where it is a regular one, whose size can be
// checked before its patterns are read; 0 otherwise.
std::uint64_t regular_size(int fd) {
  // Callers take 0 as "size unknown" and skip their early check; a short file is then found out by
  // take().
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

failure check_header(const unsigned char *header, fontx2_set set) {
  const unsigned width = header[14], height = header[15], flag = header[16];
  const bool one_byte = set == fontx2_set::one_byte;
  if (flag > 1)
    return refusal("FONTX2: code flag %u: only 0 (one-byte) and 1 (Shift_JIS) are taken", flag);
  // Tested before the dimensions, so that a file of the other set is refused for its kind and not
  // for its width.
  if (flag != (one_byte ? 0u : 1u))
    return refusal("FONTX2: a %s file where a %s file is wanted", flag ? "two-byte" : "one-byte",
                   one_byte ? "one-byte (half-width)" : "two-byte (full-width)");
  const unsigned wanted = one_byte ? 8 : 16;
  if (width != wanted || height != 16)
    return refusal("FONTX2: %ux%u dots: a %s file here is %ux16", width, height,
                   one_byte ? "one-byte" : "two-byte", wanted);
  return {};
}

failure one_byte_into(fontx2_input &in, std::uint64_t file_size, unsigned char *image,
                      fontx2_tally &tally) {
  if (file_size && file_size < header_size + one_byte_patterns)
    return patterns_past_the_end();
  // The dump keeps these patterns in the same form, 16 bytes each from code 0 up, so they go
  // straight into the image. A pipe that ends early leaves part of the set overwritten.
  if (!take(in, image + font_rom_ank16_offset, one_byte_patterns))
    return failed_take(in, "patterns end");
  tally.placed = 256;
  return {};
}

// Both ends belong to the block: 8140h-817Eh is 63 codes.
struct block {
  unsigned first, last;
};

// Where the pattern of a two-byte code goes: the dump's offset of its cell,
// or 0 with the reason it places none.
std::size_t cell_of(unsigned pair, fontx2_skip &why) {
  // 0 can mean "no cell" because the cells begin at 1800h. Codes without a JIS code are turned
  // away before sjis_to_jis is called. Example: 889Fh is JIS 3021h, so its cell is at 1800h + 15 *
  // C00h + 1 * 20h = CC20h.
  const unsigned lead = pair >> 8;
  if (!is_lead_byte(static_cast<unsigned char>(lead)) || !sjis_trail_cell(pair & 0xFF)) {
    why = fontx2_skip::not_shift_jis;
    return 0;
  }
  if (lead >= 0xF0 && lead <= 0xF9) {
    why = fontx2_skip::user_defined;
    return 0;
  }
  if (lead >= 0xFA) {
    why = fontx2_skip::ibm_extension;
    return 0;
  }
  const unsigned code = sjis_to_jis(static_cast<std::uint16_t>(pair));
  if ((code >> 8) > font_rom_last_row) {
    why = fontx2_skip::past_the_dump;
    return 0;
  }
  return font_rom_cell_offset(code >> 8, code & 0xFF);
}

// The file alternates left and right bytes row by row, while a cell holds its 16 left bytes first:
// row 3 moves from bytes 6 and 7 to bytes 3 and 19.
void place(const unsigned char *pattern, unsigned char *cell) {
  for (std::size_t r = 0; r < 16; ++r) {
    cell[r] = pattern[2 * r];
    cell[16 + r] = pattern[2 * r + 1];
  }
}

failure two_byte_into(fontx2_input &in, std::uint64_t file_size, unsigned char *image,
                      fontx2_tally &tally) {
  unsigned char count;
  if (!take(in, &count, 1))
    return failed_take(in, "the table of blocks ends");
  if (count == 0)
    return refusal("FONTX2: no blocks of codes");
  // The count is a single byte, so 255 entries hold any table.
  block blocks[255];
  std::uint64_t codes = 0;
  for (std::size_t b = 0; b < count; ++b) {
    unsigned char entry[4];
    if (!take(in, entry, sizeof entry))
      return failed_take(in, "the table of blocks ends");
    blocks[b] = {read_little_endian(entry, 0, 2), read_little_endian(entry, 2, 2)};
    if (blocks[b].last < blocks[b].first)
      return refusal("FONTX2: block %zu runs backwards (%04Xh-%04Xh)", b + 1, blocks[b].first,
                     blocks[b].last);
    codes += blocks[b].last - blocks[b].first + 1;
  }
  // Done before anything is placed, so a regular file cut short leaves the image untouched. One
  // block 8140h-817Eh needs 17 + 1 + 4 + 32 * 63 = 2038 bytes.
  if (file_size && file_size < header_size + 1 + 4 * count + cell_pattern_size * codes)
    return patterns_past_the_end();
  std::bitset<0x10000> placed;
  // pair is wider than 16 bits, so a block ending at FFFFh still ends the loop.
  for (std::size_t b = 0; b < count; ++b)
    for (unsigned pair = blocks[b].first; pair <= blocks[b].last; ++pair) {
      unsigned char pattern[cell_pattern_size];
      // Taken even when the code turns out to have no cell: patterns lie back to back, and leaving
      // one unread would shift all that follow.
      if (!take(in, pattern, sizeof pattern))
        return failed_take(in, "patterns end");
      fontx2_skip why{};
      std::size_t cell = cell_of(pair, why);
      // Asked only of codes that have a cell, so a repeated code without one is counted under its
      // own reason again.
      if (cell && placed[pair]) {
        why = fontx2_skip::placed_before;
        cell = 0;
      }
      if (!cell) {
        ++tally.passed_over[static_cast<std::size_t>(why)];
        continue;
      }
      place(pattern, image + cell);
      placed[pair] = true;
      ++tally.placed;
    }
  if (tally.placed == 0)
    return refusal("FONTX2: places no cell");
  return {};
}

failure read_open_file(int fd, fontx2_set set, unsigned char *image, fontx2_tally &tally) {
  fontx2_input in;
  in.fd = fd;
  const std::uint64_t file_size = regular_size(fd);
  unsigned char header[header_size];
  // A file shorter than the header gets the same refusal as a wrong signature; a read error is
  // reported as itself.
  if (!take(in, header, sizeof header) || std::memcmp(header, "FONTX2", 6) != 0)
    return in.failed ? in.failed : refusal("not a FONTX2 file (no \"FONTX2\" header)");
  if (const failure wrong = check_header(header, set))
    return wrong;
  return set == fontx2_set::one_byte ? one_byte_into(in, file_size, image, tally)
                                     : two_byte_into(in, file_size, image, tally);
}

// Indexed by the value of fontx2_skip, so the order must match the enumeration's.
const char *const skip_reasons[fontx2_skip_kinds] = {
    "not Shift_JIS",
    "under lead bytes F0h-F9h (user-defined, no JIS code)",
    "under lead bytes FAh-FCh (IBM extensions, no JIS code)",
    "in JIS rows 7Dh-7Eh (not in a dump)",
    "in an earlier block too (the earlier pattern is kept)",
};

void put_header(std::vector<unsigned char> &file, const std::string &name, unsigned width,
                unsigned flag) {
  const char magic[] = "FONTX2";
  file.insert(file.end(), magic, magic + 6);
  // A longer name is cut at 8 characters, keeping the header at its fixed size.
  for (std::size_t i = 0; i < 8; ++i)
    file.push_back(i < name.size() ? static_cast<unsigned char>(name[i]) : ' ');
  file.push_back(static_cast<unsigned char>(width));
  file.push_back(16);
  file.push_back(static_cast<unsigned char>(flag));
}

void put_little_endian_16(std::vector<unsigned char> &file, unsigned value) {
  file.push_back(static_cast<unsigned char>(value & 0xFF));
  file.push_back(static_cast<unsigned char>(value >> 8));
}

// The lead bytes whose codes are the dump's rows, two rows to each.
constexpr unsigned first_lead = 0x81;
// Row 7Ch falls under EEh, so the codes of EFh, rows 7Dh and 7Eh, are not written.
constexpr unsigned last_lead = jis_to_sjis_pair(font_rom_last_row << 8 | JIS_LAST_BYTE) >> 8;

} // namespace

std::vector<unsigned char> fontx2_file_of(const unsigned char *image, fontx2_set set,
                                          const std::string &name) {
  std::vector<unsigned char> file;
  if (set == fontx2_set::one_byte) {
    put_header(file, name, 8, 0);
    file.insert(file.end(), image + font_rom_ank16_offset,
                image + font_rom_ank16_offset + one_byte_patterns);
    return file;
  }
  put_header(file, name, 16, 1);
  std::vector<block> blocks;
  for (unsigned lead = first_lead; lead <= last_lead; ++lead) {
    // The range from 81h to EEh also spans A0h-DFh, which are no lead bytes in Shift_JIS.
    if (!sjis_lead_row(lead))
      continue;
    blocks.push_back({lead << 8 | 0x40, lead << 8 | 0x7E});
    blocks.push_back({lead << 8 | 0x80, lead << 8 | 0xFC});
  }
  // 46 lead bytes (81h-9Fh, E0h-EEh) give 92 blocks, which fits the one-byte count.
  file.push_back(static_cast<unsigned char>(blocks.size()));
  for (const block &b : blocks) {
    put_little_endian_16(file, b.first);
    put_little_endian_16(file, b.last);
  }
  // Must follow the order of the table just written, as nothing else ties a pattern to its code.
  for (const block &b : blocks)
    for (unsigned pair = b.first; pair <= b.last; ++pair) {
      const unsigned code = sjis_to_jis(static_cast<std::uint16_t>(pair));
      const unsigned char *cell = image + font_rom_cell_offset(code >> 8, code & 0xFF);
      const bool half_width = is_halfwidth_row(code >> 8);
      for (std::size_t r = 0; r < 16; ++r) {
        file.push_back(cell[r]);
        file.push_back(half_width ? 0 : cell[16 + r]);
      }
    }
  return file;
}

failure read_fontx2_file(const char *name, fontx2_set set, unsigned char *image,
                         fontx2_tally &tally) {
  // Cleared before the open, so that a failure leaves no counts from an earlier file.
  tally = {};
  int fd;
  if (const failure failed = open_file(name, O_RDONLY, fd))
    return failed;
  // Kept until the descriptor is closed, so refusals close it too.
  const failure failed = read_open_file(fd, set, image, tally);
  ::close(fd);
  return failed;
}

std::string fontx2_passed_over(const fontx2_tally &tally) {
  std::size_t total = 0;
  for (const std::size_t count : tally.passed_over)
    total += count;
  if (total == 0)
    return {};
  char text[512];
  // length is where the next reason is appended. The first follows a colon, later ones a comma: "3
  // codes passed over: 1 not Shift_JIS, 2 in JIS rows 7Dh-7Eh (not in a dump)".
  int length =
      std::snprintf(text, sizeof text, "%zu %s passed over", total, total == 1 ? "code" : "codes");
  const char *separator = ": ";
  for (std::size_t kind = 0; kind < fontx2_skip_kinds; ++kind)
    if (tally.passed_over[kind]) {
      length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                              "%s%zu %s", separator, tally.passed_over[kind], skip_reasons[kind]);
      separator = ", ";
    }
  return text;
}
