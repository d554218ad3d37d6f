#include "cgdots/text_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/files.h"

namespace {

constexpr unsigned char carriage_return = 0x0D;
constexpr unsigned char newline = 0x0A;
constexpr unsigned char end_of_data = 0x1A; // Ctrl-Z

constexpr std::array<bool, 256> make_special() {
  std::array<bool, 256> table{};
  table[carriage_return] = table[newline] = table[end_of_data] = true;
  return table;
}

constexpr std::array<bool, 256> is_special = make_special();

#ifdef __SSE2__
// The bytes of block that text mode treats specially, one bit each.
unsigned special_bytes(__m128i block) {
  const __m128i hits = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(newline))),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(carriage_return)))),
      _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(end_of_data))));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

__m128i bytes_at(const unsigned char *from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
}
#endif

// Copies bytes from the start of from[0, count) to to, up to the first that
// text mode treats specially; returns how many it copied. A copy in blocks
// of 16 may also write, past that count, bytes of from[0, count).
std::size_t copy_plain_run(unsigned char *to, const unsigned char *from, std::size_t count) {
  std::size_t at = 0;
#ifdef __SSE2__
  for (; at + 16 <= count; at += 16) {
    const __m128i block = bytes_at(from + at);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), block);
    if (const unsigned mask = special_bytes(block))
      return at + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; at < count && !is_special[from[at]]; ++at)
    to[at] = from[at];
  return at;
}

// A line at the front of the block that holds no byte text mode changes is
// handed on where it lies, if it ends within the first windows of this many
// bytes: most lines are short, and the test of a whole window takes no
// branch per byte.
constexpr std::size_t window = 64, windows = 2;

// The length of the line at the front of from[0, count), newline included,
// where it ends within the first windows and holds no CR or Ctrl-Z; 0
// otherwise.
std::size_t plain_line(const unsigned char *from, std::size_t count) {
#ifdef __SSE2__
  for (std::size_t start = 0; start < windows * window && start + window <= count;
       start += window) {
    std::uint64_t specials = 0;
    for (std::size_t at = 0; at < window; at += 16)
      specials |= std::uint64_t{special_bytes(bytes_at(from + start + at))} << at;
    if (specials != 0) {
      const std::size_t first = start + static_cast<std::size_t>(__builtin_ctzll(specials));
      return from[first] == newline ? first + 1 : 0;
    }
  }
#else
  (void)from;
  (void)count;
#endif
  return 0;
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

// Where the run of carriage returns that starts at next ends.
std::size_t skip_carriage_returns(const unsigned char *block, std::size_t next, std::size_t end) {
  while (next < end && block[next] == carriage_return)
    ++next;
  return next;
}

// Stores the next chunk into chunk, as text mode delivers it. The stream's
// position is kept in locals: the compiler must assume that any store into
// chunk could change the stream, and would load the position again after
// each one.
std::size_t copy_text_chunk(text_stream &stream, unsigned char *chunk, std::size_t size) {
  const unsigned char *const block = stream.block;
  std::size_t next = stream.next, end = stream.end, stored = 0;
  while (stored + 1 < size) {
    if (next == end) {
      // From an input that may wait, what has arrived is handed on before any
      // read that may wait for more.
      if (stored > 0 && stream.may_wait)
        break;
      const bool filled = refill(stream);
      next = stream.next;
      end = stream.end;
      if (!filled)
        break;
    }
    const std::size_t count = std::min(end - next, size - 1 - stored);
    const std::size_t plain = copy_plain_run(chunk + stored, block + next, count);
    stored += plain;
    next += plain;
    if (plain == count)
      continue;
    const unsigned char byte = block[next++];
    if (byte == end_of_data) {
      stream.ended = true;
      next = end;
      break;
    }
    if (byte == newline) {
      chunk[stored++] = byte;
      break;
    }
    next = skip_carriage_returns(block, next, end); // a carriage return is dropped
  }
  // With no CR left at the front of the block, a block that is not used up
  // gives the next chunk without a read.
  stream.next = skip_carriage_returns(block, next, end);
  chunk[stored] = 0;
  return stored;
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

text_chunk read_text_chunk(text_stream &stream, unsigned char *buffer, std::size_t size) {
  const unsigned char *const front = stream.block + stream.next;
  const std::size_t line = plain_line(front, stream.end - stream.next);
  if (line > 0 && line < size) {
    stream.next = skip_carriage_returns(stream.block, stream.next + line, stream.end);
    return {front, line};
  }
  return {buffer, copy_text_chunk(stream, buffer, size)};
}
