// The glyph printer's rule, one digit at a time, as an oracle for tests.
#ifndef CGDOTS_TESTS_REFERENCE_H
#define CGDOTS_TESTS_REFERENCE_H

#include <cstdint>
#include <string>

// The digit rows of a filled 34-byte record: the header, then the dot rows,
// as many as the 32-byte area holds at most.
std::string reference_rows(const std::uint8_t *record);

#endif
