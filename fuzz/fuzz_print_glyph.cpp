// The glyph printer on any record the service may leave: it reads nothing
// past the record (AddressSanitizer watches), prints rows of 8 or 16 digits
// from 0 to 3, no more than the pattern area holds, and the same as the
// digit-by-digit rule.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "cgdots/print_glyph.h"
#include "support/fake_platform.h"
#include "support/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::uint8_t record[34] = {};
  const std::size_t given = std::min<std::size_t>(size, sizeof record);
  std::memcpy(record, data, given);

  fake::reset();
  fake::service = [&](std::uint16_t, std::uint8_t *out) { std::memcpy(out, data, given); };
  print_glyph(size > 34 ? static_cast<std::uint16_t>(data[34] << 8) : 0x2422);

  const std::string &text = fake::output;
  const std::size_t columns = record[1] == 1 ? 8 : 16;
  const std::size_t most_rows = record[1] == 1 ? 16 : 8;
  std::size_t rows = 0;
  std::size_t at = 0;
  while (at < text.size() && text[at] != '\n') {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos || end - at != columns)
      __builtin_trap();
    for (std::size_t i = at; i < end; ++i)
      if (text[i] < '0' || text[i] > '3')
        __builtin_trap();
    ++rows;
    at = end + 1;
  }
  if (at + 1 != text.size() || rows != std::min<std::size_t>(record[0] * 4u, most_rows))
    __builtin_trap();
  if (text != reference_rows(record))
    __builtin_trap();
  return 0;
}
