// The cost of one glyph and of one byte of text, with standard output
// replaced by a buffer that is thrown away as it fills. micro_benchmarks
// prints through the host's glyph cache, so that all but the first
// glyph of a code are copies; micro_benchmarks_rendering caches none and
// renders every glyph.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cgdots/print_glyph.h"
#include "cgdots/print_text.h"
#include "font/character_set.h"
#include "platform/output.h"

namespace {

constexpr std::size_t sink_space = 64 * 1024;
char sink[sink_space + output_reserve_limit];
char *sink_end = sink;

} // namespace

char *reserve_output(std::size_t) {
  if (sink_end - sink >= static_cast<std::ptrdiff_t>(sink_space))
    sink_end = sink;
  return sink_end;
}
void commit_output(char *end) {
  benchmark::DoNotOptimize(*sink);
  sink_end = end;
}
output_space reserve_output_space() {
  char *const start = reserve_output(0);
  return {start, sink + sink_space};
}
void flush_output() { sink_end = sink; }

namespace {

void glyphs(benchmark::State &state, std::vector<std::uint16_t> codes) {
  for (auto _ : state)
    for (const std::uint16_t code : codes)
      print_glyph(code);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * codes.size()));
}

std::vector<std::uint16_t> one_byte_codes() {
  std::vector<std::uint16_t> codes;
  for (unsigned c = 0x20; c < 0x7F; ++c)
    codes.push_back(static_cast<std::uint16_t>(c));
  return codes;
}

std::vector<std::uint16_t> two_byte_codes() {
  std::vector<std::uint16_t> codes;
  for (unsigned row = 0x30; row < 0x32; ++row)
    for (unsigned col = JIS_FIRST_BYTE; col <= JIS_LAST_BYTE; ++col)
      codes.push_back(static_cast<std::uint16_t>(row << 8 | col));
  return codes;
}

void print_glyph_one_byte(benchmark::State &state) { glyphs(state, one_byte_codes()); }
void print_glyph_two_byte(benchmark::State &state) { glyphs(state, two_byte_codes()); }
BENCHMARK(print_glyph_one_byte);
BENCHMARK(print_glyph_two_byte);

// Text like a Japanese manual page: a kanji run, an ASCII run, a newline.
std::string mixed_text() {
  std::string text;
  while (text.size() < 4096)
    text += "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 .TH cgdots 1\n";
  return text;
}

void print_text_mixed(benchmark::State &state) {
  const std::string text = mixed_text();
  for (auto _ : state) {
    unsigned char pending = 0;
    print_text(reinterpret_cast<const unsigned char *>(text.data()), text.size(), pending);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(print_text_mixed);

} // namespace

BENCHMARK_MAIN();
