// Plain models of text-mode reading and of the scanner, for tests to check
// the program against: each takes the whole input at once.
#ifndef CGDOTS_TESTS_MODEL_H
#define CGDOTS_TESTS_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

// The bytes before the first Ctrl-Z, without their CRs.
std::string model_text_mode(const std::string &bytes);

// Whether b begins a Shift_JIS pair.
bool model_is_lead(unsigned b);

// The character codes of text: one-byte codes, and JIS X 0208 codes (or 0)
// for pairs, a lead byte at the end giving 0.
std::vector<std::uint16_t> model_codes(const std::string &text);

#endif
