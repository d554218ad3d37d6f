// The text-mode reader on any bytes, read in pieces of any size: its chunks
// are lines of at most 255 bytes, and together they are the bytes before the
// first Ctrl-Z with every CR taken out.
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "fake_platform.h"
#include "files.h"
#include "model.h"
#include "text_reader.h"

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
  const std::size_t chunk_size = provider.ConsumeIntegralInRange<std::size_t>(2, 300);
  in.bytes = provider.ConsumeRemainingBytesAsString();

  fake::reset();
  fake::inputs["in"] = in;
  start_text(stream, open_input("in"));
  std::string all;
  unsigned char chunk[300];
  bool short_chunk_seen = false;
  while (const std::size_t length = read_text_chunk(stream, chunk, chunk_size)) {
    if (length > chunk_size - 1 || chunk[length] != 0 || short_chunk_seen)
      __builtin_trap();
    const std::string piece(reinterpret_cast<char *>(chunk), length);
    const std::size_t newline = piece.find('\n');
    if (piece.find_first_of("\r\x1a") != std::string::npos ||
        (newline != std::string::npos && newline != length - 1))
      __builtin_trap();
    // Only the last chunk may end short of both a newline and a full buffer.
    short_chunk_seen = newline == std::string::npos && length < chunk_size - 1;
    all += piece;
  }
  const bool stopped = in.bytes.find('\x1a') != std::string::npos;
  if (all != model_text_mode(in.bytes) || stream.error != (stopped ? 0 : in.error))
    __builtin_trap();
  return 0;
}
