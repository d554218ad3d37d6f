// Text, file names above all, as the programs' messages show it.
#ifndef CGDOTS_NAMES_PRINTABLE_H
#define CGDOTS_NAMES_PRINTABLE_H

#include <cstddef>
#include <string>
#include <string_view>

// The text with each control byte (0 to 1Fh, and 7Fh) written as an escape
// (\n, \t, \r, or \xHH), so that a file's name cannot end a message line and
// forge another, nor send a terminal its commands. Other bytes, Shift_JIS
// among them, are left as they are.
std::string printable(std::string_view text);

// The same into a buffer of the caller's, for cgdots, which allocates
// nothing: room for a name as long as a path can be with every byte
// escaped. A longer name is cut short and ends in "...".
inline constexpr std::size_t printable_name_room = 4 * 4096 + 4;
const char *printable_name(std::string_view name, char (&room)[printable_name_room]);

#endif
