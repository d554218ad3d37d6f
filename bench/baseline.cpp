// The filter as its rules read, line by line: fgets chunks, and printf for
// every digit. It serves as the benchmarks' measure of the straightforward
// program; it knows nothing of text mode's CR and Ctrl-Z, so it is run on
// text that has neither.
#include <cstdint>
#include <cstdio>

#include "font/character_set.h"
#include "platform/font_pattern.h"

namespace {

void print_glyph(std::uint16_t code) {
  font_pattern record{};
  read_font_pattern(read_pattern_function, code, &record);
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

void print_file(std::FILE *in) {
  char chunk[256];
  unsigned pending = 0;
  while (std::fgets(chunk, sizeof chunk, in)) {
    for (const char *p = chunk; *p; ++p) {
      const unsigned b = static_cast<unsigned char>(*p);
      if (pending) {
        print_glyph(sjis_to_jis(pending << 8 | b));
        pending = 0;
      } else if (is_lead_byte(b)) {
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
