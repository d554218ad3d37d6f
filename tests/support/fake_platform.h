// A platform for unit tests: the BIOS, the inputs, standard output and the
// diagnostics, all in memory and under the test's control.
#ifndef CGDOTS_TESTS_FAKE_PLATFORM_H
#define CGDOTS_TESTS_FAKE_PLATFORM_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fake {

struct int18_call {
  std::uint8_t ah;
  std::uint8_t al;
  std::uint16_t dx;
};

// What the BIOS does with the record for a call; by default it reports the
// code as a 1x1 pattern whose first two bytes are the code's.
extern std::function<void(std::uint16_t code, std::uint8_t *record)> service;
extern std::vector<int18_call> calls;

// An input: its bytes, served at most read_size at a time (or, when
// read_sizes is not empty, at most each of them in turn, round and round),
// then error (a negative error number) instead of the end, when it is not 0.
// may_wait makes it an input whose reads may wait, as a pipe's do; is_output
// makes it the file standard output writes into.
struct input {
  std::string bytes;
  std::size_t read_size = 1 << 16;
  int error = 0;
  std::vector<std::size_t> read_sizes = {};
  bool may_wait = false;
  bool is_output = false;
};
// Named inputs; the name "" is standard input.
extern std::map<std::string, input> inputs;
extern std::vector<std::string> opened;
extern std::vector<std::string> closed;

extern std::string output;
// The size of output at each flush_output().
extern std::vector<std::size_t> flushes;
// The size of output at each read of an input.
extern std::vector<std::size_t> reads;
extern std::vector<std::string> messages;

void reset();

// The codes of the glyphs in output, as the default service prints them.
std::vector<std::uint16_t> printed_codes();

} // namespace fake

#endif
