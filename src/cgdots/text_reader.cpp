#include "cgdots/text_reader.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/files.h"

namespace {

constexpr unsigned char carriage_return = 0x0D;
constexpr unsigned char end_of_data = 0x1A; // Ctrl-Z

#ifdef __SSE2__
__m128i bytes_at(const unsigned char *from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
}

// The bytes of block that text mode changes, as 0xFF; the others 0.
__m128i changed_bytes(__m128i block) {
  return _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(carriage_return))),
                      _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(end_of_data))));
}
#endif

// How many bytes from the start of from[0, count) text mode passes as they
// are: those before the first CR or Ctrl-Z.
std::size_t plain_run(const unsigned char *from, std::size_t count) {
  std::size_t at = 0;
#ifdef __SSE2__
  // Most runs are whole blocks: four vectors are tested for each branch.
  for (; at + 64 <= count; at += 64) {
    const __m128i changed = _mm_or_si128(
        _mm_or_si128(changed_bytes(bytes_at(from + at)), changed_bytes(bytes_at(from + at + 16))),
        _mm_or_si128(changed_bytes(bytes_at(from + at + 32)),
                     changed_bytes(bytes_at(from + at + 48))));
    if (_mm_movemask_epi8(changed) != 0)
      break;
  }
  for (; at + 16 <= count; at += 16)
    if (const int mask = _mm_movemask_epi8(changed_bytes(bytes_at(from + at))))
      return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
#endif
  while (at < count && from[at] != carriage_return && from[at] != end_of_data)
    ++at;
  return at;
}

// Refills the block; false when no byte came.
bool refill(text_stream &stream) {
  if (stream.ended || stream.error)
    return false;
  const long count = read_input(stream.handle, stream.block, sizeof stream.block);
  if (count < 0)
    stream.error = static_cast<int>(count);
  else if (count == 0)
    stream.ended = true;
  stream.next = 0;
  stream.end = count > 0 ? static_cast<std::size_t>(count) : 0;
  return count > 0;
}

// Moves the stream past the bytes at next that text mode takes out: CR
// bytes are dropped, and a Ctrl-Z ends the data.
void pass_changed_bytes(text_stream &stream) {
  while (stream.next < stream.end && stream.block[stream.next] == carriage_return)
    ++stream.next;
  if (stream.next < stream.end && stream.block[stream.next] == end_of_data) {
    stream.ended = true;
    stream.next = stream.end;
  }
}

} // namespace

void open_text_stream(text_stream &stream, int handle) {
  stream.handle = handle;
  stream.error = 0;
  stream.ended = false;
  stream.may_wait = input_may_wait(handle);
  stream.next = 0;
  stream.end = 0;
}

bool text_read_may_wait(const text_stream &stream) {
  return stream.may_wait && stream.next == stream.end && !stream.ended && !stream.error;
}

text_chunk read_text_chunk(text_stream &stream) {
  pass_changed_bytes(stream);
  while (stream.next == stream.end) {
    if (!refill(stream))
      return {stream.block, 0};
    pass_changed_bytes(stream);
  }
  const unsigned char *const run = stream.block + stream.next;
  const std::size_t length = plain_run(run, stream.end - stream.next);
  stream.next += length;
  // With what ends the run passed now, a run that uses up the block is seen
  // as such before the next call: the caller may then flush its output
  // before a read that may wait.
  pass_changed_bytes(stream);
  return {run, length};
}
