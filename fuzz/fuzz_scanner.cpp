// The scanner on any bytes, cut into chunks anywhere, its glyphs printed
// through the host's glyph cache (kept across inputs, so that most
// come out as copies): the codes it prints are those of a plain decoder of
// the whole text, whatever the cuts.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cgdots/print_text.h"
#include "support/fake_platform.h"
#include "support/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  std::vector<std::size_t> cuts(provider.ConsumeIntegralInRange<std::size_t>(0, 8));
  for (auto &cut : cuts)
    cut = provider.ConsumeIntegral<std::uint16_t>();
  const std::vector<unsigned char> text = provider.ConsumeRemainingBytes<unsigned char>();
  for (auto &cut : cuts)
    cut = text.empty() ? 0 : cut % (text.size() + 1);
  std::sort(cuts.begin(), cuts.end());
  cuts.push_back(text.size());

  fake::reset();
  unsigned char pending = 0;
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    print_text(text.data() + from, cut - from, pending);
    from = cut;
  }
  end_of_input(pending);
  if (fake::printed_codes() != model_codes(std::string(text.begin(), text.end())))
    __builtin_trap();
  return 0;
}
