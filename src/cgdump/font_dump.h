// A font-ROM dump (font_rom.h) made from the character generator's answers,
// part by part, so that a program with little memory can write it as it
// goes: the 8x8 set, the 8x16 set, then one part per JIS row.
#ifndef CGDOTS_CGDUMP_FONT_DUMP_H
#define CGDOTS_CGDUMP_FONT_DUMP_H

#include <cstddef>
#include <cstdint>

#include "font/font_rom.h"
#include "platform/font_pattern.h"

inline constexpr unsigned dump_part_count = 2 + font_rom_last_row - font_rom_first_row + 1;

// The largest part, the 8x16 set.
inline constexpr std::size_t dump_part_limit = font_rom_kanji_offset - font_rom_ank16_offset;

// Fills record with the pattern of code, as interrupt 18h, function 14h does.
using pattern_source = void (*)(std::uint16_t code, font_pattern *record);

// Fills bytes with part number part (0 to dump_part_count - 1), asking
// source for each pattern in it, and returns its size. A record starts zeroed
// each time, so a code the service leaves unanswered is blank. A 16-dot
// record's left and right halves go to the two halves of a JIS cell; an 8-dot
// record (the half-width rows) fills the left half, and the right half stays
// blank, as do columns 20h and 7Fh.
std::size_t make_dump_part(unsigned part, unsigned char *bytes, pattern_source source);

// Where a file's temporary name is made: the text before the name in path,
// into directory (as long as path, plus 3 bytes), in the form DOS's "create
// a unique file" (interrupt 21h, AH = 5Ah) takes: ending in a backslash,
// ".\" where path names no directory, so that the file is made beside path.
void dump_directory(const char *path, char *directory);

// Why path cannot name the dump, or null where it can. Refused before the
// dump begins: a wildcard (DOS would make a file literally named "*.ROM",
// which only the wildcard reaches), a name that DOS would shorten or not
// take (more than 8 characters, a dot and 3 more; a character no DOS name
// holds), a folder, and the devices that every folder holds, whatever the
// extension (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9). Letters of either
// case and Shift_JIS pairs (Japanese names) are taken.
const char *dump_name_fault(const char *path);

#endif
