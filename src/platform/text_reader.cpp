/*
 * Hands out text in NUL-terminated chunks of at most one line, dropping carriage returns and
 * stopping at Ctrl-Z. start_text() comes first.
 */
#include "text_reader.h"

#include "files.h"

namespace {

constexpr unsigned char carriage_return = 0x0D;
constexpr unsigned char newline = 0x0A;
constexpr unsigned char end_of_data = 0x1A; // Ctrl-Z

// Refills the block; false when no byte came.
bool refill(text_stream &stream) {
  // Both states last until start_text(): a terminal is not read again after its end.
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

} // namespace

void start_text(text_stream &stream, int handle) {
  stream.handle = handle;
  stream.error = 0;
  stream.ended = false;
  stream.next = 0;
  stream.end = 0;
}

std::size_t read_text_chunk(text_stream &stream, unsigned char *chunk, std::size_t size) {
  std::size_t stored = 0;
  // One byte is kept for the NUL: with size 4, "abcdef" and a newline come out as "abc", "def",
  // newline.
  while (stored + 1 < size) {
    if (stream.next == stream.end && !refill(stream))
      break;
    const unsigned char byte = stream.block[stream.next++];
    if (byte == carriage_return)
      continue;
    if (byte == end_of_data) {
      stream.ended = true;
      // Discards the rest of the block, so that the next call reaches refill(), which ended stops.
      stream.next = stream.end;
      break;
    }
    chunk[stored++] = byte;
    if (byte == newline)
      break;
  }
  chunk[stored] = 0;
  return stored;
}
