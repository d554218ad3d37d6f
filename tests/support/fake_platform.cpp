#include "fake_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/bios.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/output.h"

namespace fake {

namespace {

void code_as_pattern(std::uint16_t code, std::uint8_t *record) {
  record[0] = 1;
  record[1] = 1;
  // Code 2422h gives the bytes 01 01 24 22; the rest of the record is left as it was.
  record[2] = static_cast<std::uint8_t>(code >> 8);
  record[3] = static_cast<std::uint8_t>(code & 0xFF);
}

struct open_input_state {
  std::string name;
  std::size_t position = 0;
  std::size_t reads = 0;
};
std::vector<open_input_state> handles;

// Room for many pieces, so that a loop that writes many before it commits
// meets the end of a space within a few dozen glyphs, and for a whole
// window of one-byte ones (the scanner's widest, 64 glyphs of 37 bytes).
constexpr std::size_t space_size = 4096;
// Both ways of reserving output hand out this buffer from its start, so bytes must be committed
// before the next reservation is filled.
char reserved[space_size + output_reserve_limit];

} // namespace

std::function<void(std::uint16_t, std::uint8_t *)> service = code_as_pattern;
std::vector<int18_call> calls;
std::map<std::string, input> inputs;
std::vector<std::string> opened;
std::vector<std::string> closed;
std::string output;
std::vector<std::size_t> flushes;
std::vector<std::size_t> reads;
std::vector<std::string> messages;

// Handle numbers begin at 0 again afterwards, so a handle from before must not be used.
void reset() {
  service = code_as_pattern;
  calls.clear();
  inputs.clear();
  opened.clear();
  closed.clear();
  handles.clear();
  output.clear();
  flushes.clear();
  reads.clear();
  messages.clear();
}

std::vector<std::uint16_t> printed_codes() {
  // The default pattern's first digit row holds the code's bits: its upper
  // dot row is the high byte and its lower the low byte, so digit 1 is a
  // high-byte bit and 2 a low-byte bit.
  std::vector<std::uint16_t> codes;
  std::size_t at = 0;
  while (at < output.size()) {
    std::uint16_t code = 0;
    for (int column = 0; column < 8; ++column) {
      const int digit = output[at + column] - '0';
      // Column 0 is the top bit of both bytes. The digits 00300120 give 2422h: the 3 sets a bit in
      // each byte, the 1 one in the high byte and the 2 one in the low.
      code |= static_cast<std::uint16_t>((digit & 1) << (15 - column));
      code |= static_cast<std::uint16_t>(((digit >> 1) & 1) << (7 - column));
    }
    codes.push_back(code);
    at = output.find("\n\n", at) + 2;
  }
  return codes;
}

} // namespace fake

std::uint8_t call_int18(std::uint8_t ah, std::uint8_t al, std::uint16_t dx, void *record) {
  fake::calls.push_back({ah, al, dx});
  fake::service(dx, static_cast<std::uint8_t *>(record));
  return al;
}

int open_input(const char *name) {
  if (!fake::inputs.count(name))
    return -ENOENT;
  fake::opened.push_back(name);
  fake::handles.push_back({name, 0, 0});
  return static_cast<int>(fake::handles.size() - 1);
}

// Not noted in opened, though closing it adds "" to closed. Reading it throws unless the test has
// set inputs[""].
int standard_input() {
  fake::handles.push_back({"", 0, 0});
  return static_cast<int>(fake::handles.size() - 1);
}

long read_input(int handle, void *bytes, std::size_t size) {
  auto &state = fake::handles.at(static_cast<std::size_t>(handle));
  const fake::input &in = fake::inputs.at(state.name);
  // Noted before the outcome is known, so the read that meets the end or the error counts too.
  fake::reads.push_back(fake::output.size());
  const std::size_t left = in.bytes.size() - state.position;
  const std::size_t most =
      in.read_sizes.empty() ? in.read_size : in.read_sizes[state.reads++ % in.read_sizes.size()];
  const std::size_t count = std::min({size, most, left});
  // With nothing left this is 0 for a plain end or the input's negative error number. Five bytes
  // at a read_size of 4 come as 4, then 1, then that value.
  if (count == 0)
    return in.error;
  std::memcpy(bytes, in.bytes.data() + state.position, count);
  state.position += count;
  return static_cast<long>(count);
}

bool input_may_wait(int handle) {
  return fake::inputs.at(fake::handles.at(static_cast<std::size_t>(handle)).name).may_wait;
}

bool input_is_output(int handle) {
  return fake::inputs.at(fake::handles.at(static_cast<std::size_t>(handle)).name).is_output;
}

void close_input(int handle) {
  // The handle stays in the list, because handles are indexes and removing one would renumber
  // those after it.
  fake::closed.push_back(fake::handles.at(static_cast<std::size_t>(handle)).name);
}

// Takes a negative error number, as open_input() and read_input() return it, hence the sign
// change.
void report_error(const char *what, int error) { report_problem(what, std::strerror(-error)); }

void report_problem(const char *what, const char *reason) {
  fake::messages.push_back(std::string(what) + ": " + reason);
}

char *reserve_output(std::size_t) { return fake::reserved; }

void commit_output(char *end) { fake::output.append(fake::reserved, end); }

output_space reserve_output_space() { return {fake::reserved, fake::reserved + fake::space_size}; }

void flush_output() { fake::flushes.push_back(fake::output.size()); }
