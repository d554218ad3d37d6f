// The text-mode reader on any bytes, read in pieces of any size: its chunks
// are lines of at most 255 bytes (or less, for an input that may wait), and
// together they are the bytes before the first Ctrl-Z with every CR taken
// out.
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "cgdots/text_reader.h"
#include "platform/files.h"
#include "support/fake_platform.h"
#include "support/model.h"

namespace {

text_stream stream;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  fake::input in;
  in.read_sizes.resize(provider.ConsumeIntegralInRange<std::size_t>(1, 8));
  for (auto &read_size : in.read_sizes)
    read_size = provider.ConsumeIntegralInRange<std::size_t>(1, 70000);
  in.error = provider.ConsumeBool() ? -EIO : 0;
  in.may_wait = provider.ConsumeBool();
  const std::size_t chunk_size = provider.ConsumeIntegralInRange<std::size_t>(2, 300);
  in.bytes = provider.ConsumeRemainingBytesAsString();

  fake::reset();
  fake::inputs["in"] = in;
  open_text_stream(stream, open_input("in"));
  std::string all;
  unsigned char buffer[300];
  bool short_chunk_seen = false;
  for (;;) {
    const text_chunk chunk = read_text_chunk(stream, buffer, chunk_size);
    const std::size_t length = chunk.length;
    if (length == 0)
      break;
    if (length > chunk_size - 1 || (chunk.bytes == buffer && buffer[length] != 0) ||
        short_chunk_seen)
      __builtin_trap();
    const std::string piece(reinterpret_cast<const char *>(chunk.bytes), length);
    const std::size_t newline = piece.find('\n');
    if (piece.find_first_of("\r\x1a") != std::string::npos ||
        (newline != std::string::npos && newline != length - 1))
      __builtin_trap();
    // Only the last chunk may end short of both a newline and a full buffer,
    // unless the input may wait: a chunk then ends where a read's bytes end.
    short_chunk_seen = !in.may_wait && newline == std::string::npos && length < chunk_size - 1;
    all += piece;
  }
  const bool stopped = in.bytes.find('\x1a') != std::string::npos;
  if (all != model_text_mode(in.bytes) || stream.error != (stopped ? 0 : in.error))
    __builtin_trap();
  return 0;
}
