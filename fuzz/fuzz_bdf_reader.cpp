// The BDF reader on any file, as a regular file and through a pipe: both
// readings must give the same metrics, glyphs and failure; the metrics come
// once, before the first glyph; every glyph's bitmap is as large as its box
// and holds no dot past its width; and a taker's refusal stops the reading
// and is what it returns.
#include <cstdint>
#include <string>

#include "file_input.h"
#include "font/bdf_reader.h"

namespace {

// Everything a reading gave, in order, as text.
struct reading {
  std::string log;
  std::string failed;
};

reading read_named(const char *name, int refused_glyph) {
  reading r;
  bool has_metrics = false;
  int glyphs = 0;
  std::size_t last_line = 0;
  bool stopped = false;
  bdf_taker taker;
  taker.metrics = [&](const bdf_metrics &m) {
    if (has_metrics || stopped)
      __builtin_trap();
    has_metrics = true;
    r.log += "metrics " + std::to_string(m.ascent) + " " + std::to_string(m.descent) + "\n";
    return failure{};
  };
  taker.glyph = [&](const bdf_read_glyph &g) {
    if (!has_metrics || stopped || g.line <= last_line)
      __builtin_trap();
    last_line = g.line;
    const int row_bytes = (g.box.width + 7) / 8;
    if (g.bitmap.size() != static_cast<std::size_t>(row_bytes * g.box.height))
      __builtin_trap();
    for (int y = 0; y < g.box.height; ++y)
      for (int x = g.box.width; x < 8 * row_bytes; ++x)
        if (g.dot(x, y))
          __builtin_trap();
    r.log += "glyph " + g.name + " " + std::to_string(g.line) + " " + std::to_string(g.code) + " " +
             std::to_string(g.advance) + " " + std::to_string(g.box.width) + "x" +
             std::to_string(g.box.height) + " " + std::to_string(g.box.x) + "," +
             std::to_string(g.box.y) + " " + std::string(g.bitmap.begin(), g.bitmap.end()) + "\n";
    if (glyphs++ == refused_glyph) {
      stopped = true;
      return refusal("the taker's refusal");
    }
    return failure{};
  };
  r.failed = failure_text(read_bdf_file(name, taker));
  if (stopped != (r.failed == "the taker's refusal"))
    __builtin_trap();
  return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const file_input in = file_input_of(data, size, 1 << 16);
  // Most readings take every glyph; some refuse one of the first few.
  const int refused_glyph = static_cast<int>(in.pieces_seed >> 28) - 8;
  reading from_file, from_pipe;
  read_as_regular_file(in.bytes,
                       [&](const char *name) { from_file = read_named(name, refused_glyph); });
  read_through_pipe(in.bytes, in.pieces_seed,
                    [&](const char *name) { from_pipe = read_named(name, refused_glyph); });
  if (from_file.log != from_pipe.log || from_file.failed != from_pipe.failed)
    __builtin_trap();
  return 0;
}
