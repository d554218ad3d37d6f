// The command tail of a program segment prefix: a length byte, then the
// text of the command line after the program's name, ended by a CR that the
// length does not count.
#ifndef CGDOTS_PLATFORM_DOS_COMMAND_TAIL_H
#define CGDOTS_PLATFORM_DOS_COMMAND_TAIL_H

#include <cstddef>

// The longest text a tail holds.
inline constexpr std::size_t command_tail_limit = 127;

// The most words that fit: one letter each, one separator between.
inline constexpr std::size_t most_tail_words = (command_tail_limit + 1) / 2;

// Copies the text of tail into text (command_tail_limit + 1 bytes) and
// points words (most_tail_words + 1 entries) at the words in it, split on
// spaces, tabs and CRs, with a null pointer after the last. Returns how many
// words there are.
std::size_t split_command_tail(const unsigned char *tail, char *text, char **words);

#endif
