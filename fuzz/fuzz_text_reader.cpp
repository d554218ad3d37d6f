// The text-mode reader on any bytes, read in pieces of any size: its runs
// lie in the stream's block and hold no CR or Ctrl-Z, and together they are
// the bytes before the first Ctrl-Z with every CR taken out.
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
  in.bytes = provider.ConsumeRemainingBytesAsString();

  fake::reset();
  fake::inputs["in"] = in;
  open_text_stream(stream, open_input("in"));
  std::string all;
  for (;;) {
    const text_chunk run = read_text_chunk(stream);
    if (run.length == 0)
      break;
    if (run.bytes < stream.block || run.bytes + run.length > stream.block + sizeof stream.block)
      __builtin_trap();
    const std::string piece(reinterpret_cast<const char *>(run.bytes), run.length);
    if (piece.find_first_of("\r\x1a") != std::string::npos)
      __builtin_trap();
    all += piece;
  }
  const bool stopped = in.bytes.find('\x1a') != std::string::npos;
  if (all != model_text_mode(in.bytes) || stream.error != (stopped ? 0 : in.error))
    __builtin_trap();
  return 0;
}
