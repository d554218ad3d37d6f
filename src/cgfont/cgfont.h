// What every part of cgfont shares: its name, its messages, and the
// commands main() runs. Its exit statuses are status_same, status_differ
// and status_trouble (command_line/exit_status.h).
#ifndef CGDOTS_CGFONT_CGFONT_H
#define CGDOTS_CGFONT_CGFONT_H

#include <cstddef>
#include <string>
#include <vector>

#include "cgfont/cells.h"
#include "command_line/exit_status.h"

inline constexpr const char *program_name = "cgfont";

// "cgfont: message" on standard error.
void report(const std::string &message);

struct chart_options {
  font_source font;
  const char *png = nullptr;
  std::vector<cell_set> sets;
  std::size_t scale = 1;
};
int run_chart(const chart_options &o);

struct diff_options {
  font_source a, b;
  std::vector<cell_set> sets; // --rows: the sets compared
  const char *png = nullptr;
  std::size_t scale = 1;
};
int run_diff(const diff_options &o);

enum class target_format { rom, bmp, bdf, ttf, woff2, fontx2 };
struct convert_options {
  font_source image;                          // IMAGE or --fontx2 HALF FULL
  const char *bdf = nullptr, *base = nullptr; // --bdf FONT [--base IMAGE]
  const char *output = nullptr;
  const char *half = nullptr; // --half: with --to fontx2, the one-byte file
  target_format to = target_format::rom;
  bool ank8 = false;           // --8x8: the BDF of the 8x8 set alone
  bool wide_ambiguous = false; // --wide-ambiguous
  const char *name = nullptr;  // --name: the font's family (BDF, TrueType, WOFF2) or name (FONTX2)
  const char *text = nullptr;  // --text: the TrueType font cut to this text's characters
};
int run_convert(const convert_options &o);

#endif
