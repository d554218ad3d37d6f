// The filter as its rules read, line by line: fgets chunks, and printf for
// every digit. It serves as the benchmarks' measure of the straightforward
// program; it knows nothing of text mode's CR and Ctrl-Z, so it is run on
// text that has neither.
#include <cstdint>
#include <cstdio>

#include "platform/bios.h"

namespace {

struct font_pattern {
  std::uint8_t height;
  std::uint8_t width;
  std::uint8_t bits[32];
};

void print_glyph(std::uint16_t code) {
  font_pattern record{};
  call_int18(0x14, static_cast<std::uint8_t>(code & 0xFF), code, &record);
  const std::uint8_t *bits = record.bits;
  for (int r = 0; r < record.height * 8 && r < 16; r += 2) {
    if (record.width == 1) {
      const unsigned upper = *bits++;
      const unsigned lower = *bits++;
      for (int bit = 7; bit >= 0; --bit)
        std::printf("%d", ((upper >> bit) & 1 ? 1 : 0) + ((lower >> bit) & 1 ? 2 : 0));
    } else {
      const unsigned upper = bits[0] << 8 | bits[1];
      const unsigned lower = bits[2] << 8 | bits[3];
      bits += 4;
      for (int bit = 15; bit >= 0; --bit)
        std::printf("%d", ((upper >> bit) & 1 ? 1 : 0) + ((lower >> bit) & 1 ? 2 : 0));
    }
    std::printf("\n");
  }
  std::printf("\n");
}

std::uint16_t sjis_to_jis(unsigned lead, unsigned trail) {
  if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF)) || trail < 0x40 ||
      trail > 0xFC || trail == 0x7F)
    return 0;
  const unsigned row = 2 * (lead - (lead <= 0x9F ? 0x81 : 0xC1)) + 0x21;
  if (trail <= 0x7E)
    return static_cast<std::uint16_t>(row << 8 | (trail - 0x1F));
  if (trail <= 0x9E)
    return static_cast<std::uint16_t>(row << 8 | (trail - 0x20));
  return static_cast<std::uint16_t>((row + 1) << 8 | (trail - 0x7E));
}

bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

void print_file(std::FILE *in) {
  char chunk[256];
  unsigned pending = 0;
  while (std::fgets(chunk, sizeof chunk, in)) {
    for (const char *p = chunk; *p; ++p) {
      const unsigned b = static_cast<unsigned char>(*p);
      if (pending) {
        print_glyph(sjis_to_jis(pending, b));
        pending = 0;
      } else if (is_lead(b)) {
        pending = b;
      } else {
        print_glyph(static_cast<std::uint16_t>(b));
      }
    }
  }
  if (pending)
    print_glyph(0);
}

} // namespace

int main(int argc, char **argv) {
  if (argc <= 1)
    print_file(stdin);
  for (int i = 1; i < argc; ++i)
    if (std::FILE *in = std::fopen(argv[i], "r")) {
      print_file(in);
      std::fclose(in);
    }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
