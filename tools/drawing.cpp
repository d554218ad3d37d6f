#include "drawing.h"

#include <algorithm>
#include <array>

glyph lower_block(int eighths, int width, int height) {
  glyph g = empty_glyph(width, height);
  for (int y = height - eighths * height / 8; y < height; ++y)
    for (int x = 0; x < width; ++x)
      g.set(x, y);
  return g;
}

glyph left_block(int eighths, int width, int height) {
  glyph g = empty_glyph(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < eighths * width / 8; ++x)
      g.set(x, y);
  return g;
}

glyph top_dot_row(int width, int height) {
  glyph g = empty_glyph(width, height);
  for (int x = 0; x < width; ++x)
    g.set(x, 0);
  return g;
}

glyph right_dot_column(int width, int height) {
  glyph g = empty_glyph(width, height);
  for (int y = 0; y < height; ++y)
    g.set(width - 1, y);
  return g;
}

namespace {

// The arms of a piece, up, right, down and left: '.' none, 'l' light,
// 'h' heavy, 'd' double.
constexpr std::array<const char *, 0x4C> light_and_heavy_arms = {
    ".l.l",  ".h.h",  "l.l.",  "h.h.",  nullptr, nullptr, nullptr, nullptr, // 2500-2507
    nullptr, nullptr, nullptr, nullptr, ".ll.",  ".hl.",  ".lh.",  ".hh.",  // 2508-250F
    "..ll",  "..lh",  "..hl",  "..hh",  "ll..",  "lh..",  "hl..",  "hh..",  // 2510-2517
    "l..l",  "l..h",  "h..l",  "h..h",  "lll.",  "lhl.",  "hll.",  "llh.",  // 2518-251F
    "hlh.",  "hhl.",  "lhh.",  "hhh.",  "l.ll",  "l.lh",  "h.ll",  "l.hl",  // 2520-2527
    "h.hl",  "h.lh",  "l.hh",  "h.hh",  ".lll",  ".llh",  ".hll",  ".hlh",  // 2528-252F
    ".lhl",  ".lhh",  ".hhl",  ".hhh",  "ll.l",  "ll.h",  "lh.l",  "lh.h",  // 2530-2537
    "hl.l",  "hl.h",  "hh.l",  "hh.h",  "llll",  "lllh",  "lhll",  "lhlh",  // 2538-253F
    "hlll",  "llhl",  "hlhl",  "hllh",  "hhll",  "llhh",  "lhhl",  "hhlh",  // 2540-2547
    "lhhh",  "hlhh",  "hhhl",  "hhhh"};                                     // 2548-254B

// Only the pieces where one line is double: no font piece joins two double
// lines, and this plain rule would cross them.
constexpr std::array<const char *, 0x1D> double_arms = {
    ".d.d",  "d.d.",  ".dl.",  ".ld.",  nullptr, "..ld",  "..dl",  nullptr, // 2550-2557
    "ld..",  "dl..",  nullptr, "l..d",  "d..l",  nullptr, "ldl.",  "dld.",  // 2558-255F
    nullptr, "l.ld",  "d.dl",  nullptr, ".dld",  ".ldl",  nullptr, "ld.d",  // 2560-2567
    "dl.l",  nullptr, "ldld",  "dldl",  nullptr};                           // 2568-256C

const char *arms_of(char32_t piece) {
  if (piece >= 0x2500 && piece <= 0x254B)
    return light_and_heavy_arms[piece - 0x2500];
  if (piece >= 0x2550 && piece <= 0x256C)
    return double_arms[piece - 0x2550];
  return nullptr;
}

struct band {
  int lo, hi; // the dots the line covers across its length
  bool twin;  // two lines, at lo and hi, with a gap between
  bool has(int d) const { return twin ? d == lo || d == hi : d >= lo && d <= hi; }
};

band band_of(char weight, int centre) {
  switch (weight) {
  case 'h': return {centre, centre + 1, false};
  case 'd': return {centre - 1, centre + 1, true};
  default: return {centre, centre, false};
  }
}

// Where the lines cross, for a cell of the given size.
int centre_column(int width) { return width == 16 ? 7 : 3; }
int centre_row(int width, int height) { return width == 16 ? 7 : height == 16 ? 8 : 3; }

// The span across that two opposite arms cover together; a single line
// when neither is there.
band across(char a, char b, int centre) {
  band s = band_of('l', centre);
  bool any = false;
  for (char weight : {a, b})
    if (weight != '.') {
      const band w = band_of(weight, centre);
      s.lo = any ? std::min(s.lo, w.lo) : w.lo;
      s.hi = any ? std::max(s.hi, w.hi) : w.hi;
      any = true;
    }
  s.twin = false;
  return s;
}

glyph from_arms(const char *arms, int width, int height) {
  glyph g = empty_glyph(width, height);
  const int cx = centre_column(width);
  const int cy = centre_row(width, height);
  const band vertical = across(arms[0], arms[2], cx);
  const band horizontal = across(arms[1], arms[3], cy);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool up = arms[0] != '.' && y <= horizontal.hi && band_of(arms[0], cx).has(x);
      const bool down = arms[2] != '.' && y >= horizontal.lo && band_of(arms[2], cx).has(x);
      const bool right = arms[1] != '.' && x >= vertical.lo && band_of(arms[1], cy).has(y);
      const bool left = arms[3] != '.' && x <= vertical.hi && band_of(arms[3], cy).has(y);
      if (up || down || right || left)
        g.set(x, y);
    }
  return g;
}

// U+2504-U+250B: lines broken into three or four dashes.
glyph dashed(char32_t piece, int width, int height) {
  const int k = static_cast<int>(piece - 0x2504);
  const int dashes = k < 4 ? 3 : 4;
  const bool heavy = k % 2 == 1;
  const bool vertical = (k / 2) % 2 == 1;
  const int length = vertical ? height : width;
  glyph g = empty_glyph(width, height);
  const band b = vertical ? band_of(heavy ? 'h' : 'l', centre_column(width))
                          : band_of(heavy ? 'h' : 'l', centre_row(width, height));
  for (int i = 0; i < dashes; ++i)
    for (int along = i * length / dashes; along < (i + 1) * length / dashes - 1; ++along)
      for (int at = b.lo; at <= b.hi; ++at)
        vertical ? g.set(at, along) : g.set(along, at);
  return g;
}

// An arc from the square corner: the corner dot and its two neighbours on
// the arms give way to the dot between the arms.
glyph arc(char32_t piece, int width, int height) {
  static constexpr char32_t corner_of[4] = {0x250C, 0x2510, 0x2518, 0x2514};
  static constexpr int dx[4] = {1, -1, -1, 1};
  static constexpr int dy[4] = {1, 1, -1, -1};
  const int i = static_cast<int>(piece - 0x256D);
  glyph g = from_arms(arms_of(corner_of[i]), width, height);
  const int cx = centre_column(width);
  const int cy = centre_row(width, height);
  g.clear(cx, cy);
  g.clear(cx + dx[i], cy);
  g.clear(cx, cy + dy[i]);
  g.set(cx + dx[i], cy + dy[i]);
  return g;
}

} // namespace

std::optional<glyph> box_piece(char32_t piece, int width, int height) {
  if (piece >= 0x2504 && piece <= 0x250B)
    return dashed(piece, width, height);
  if (piece >= 0x256D && piece <= 0x2570)
    return arc(piece, width, height);
  if (const char *arms = arms_of(piece))
    return from_arms(arms, width, height);
  return std::nullopt;
}

std::optional<glyph> triangle(char32_t shape, int width, int height) {
  if (shape < 0x25E2 || shape > 0x25E5)
    return std::nullopt;
  glyph g = empty_glyph(width, height);
  // Tested at dot centres, each coordinate scaled to the other side.
  const int whole = 2 * width * height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int u = (2 * x + 1) * height;
      const int v = (2 * y + 1) * width;
      const bool in = shape == 0x25E2   ? u + v > whole // lower right
                      : shape == 0x25E3 ? v > u         // lower left
                      : shape == 0x25E4 ? u + v < whole // upper left
                                        : u > v;        // upper right
      if (in)
        g.set(x, y);
    }
  return g;
}

std::optional<glyph> diagonal(char32_t shape, int width, int height) {
  if (shape < 0x2571 || shape > 0x2573)
    return std::nullopt;
  glyph g = empty_glyph(width, height);
  for (int y = 0; y < height; ++y) {
    if (shape != 0x2572)
      g.set((height - 1 - y) * width / height, y);
    if (shape != 0x2571)
      g.set(y * width / height, y);
  }
  return g;
}

glyph side_by_side(const glyph &left, const glyph &right) {
  glyph g = empty_glyph(8, 8);
  for (int y = 0; y < 8; ++y)
    g.rows[y] = static_cast<std::uint16_t>(left.rows[y] | right.rows[y] >> 4);
  return g;
}

glyph centred_in_8x16(const glyph &g8) {
  glyph g = empty_glyph(8, 16);
  for (int y = 0; y < 8; ++y)
    g.rows[y + 4] = g8.rows[y];
  return g;
}

glyph doubled_to_8x16(const glyph &g8) {
  glyph g = empty_glyph(8, 16);
  for (int y = 0; y < 8; ++y)
    g.rows[2 * y] = g.rows[2 * y + 1] = g8.rows[y];
  return g;
}

glyph narrowed(const glyph &g16) {
  glyph g = empty_glyph(8, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      if (g16.dot(2 * x, y) || g16.dot(2 * x + 1, y))
        g.set(x, y);
  return g;
}

std::optional<glyph> ink_centred(const glyph &g16) {
  int first = 16, last = -1;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (g16.dot(x, y)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  if (last < 0 || last - first + 1 > 8)
    return std::nullopt;
  const int shift = first - (8 - (last - first + 1)) / 2;
  glyph g = empty_glyph(8, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      if (g16.dot(x + shift, y))
        g.set(x, y);
  return g;
}

namespace {

// The marks in the cell's top right corner, as dot rows from the top: two
// ticks, or a small ring. The kana gives way one dot around each of their
// dots, so that the mark stands apart.
constexpr std::array<std::uint8_t, 3> voiced_mark = {0b101, 0b101, 0b000};
constexpr std::array<std::uint8_t, 3> semi_voiced_mark = {0b010, 0b101, 0b010};

glyph with_mark(glyph kana, const std::array<std::uint8_t, 3> &mark) {
  const int x0 = 5;
  auto in_mark = [&](int x, int y) {
    return y >= 0 && y < 3 && x >= x0 && x < 8 && (mark[y] & (4 >> (x - x0)));
  };
  glyph marked = kana;
  for (int y = 0; y < 4; ++y)
    for (int x = x0 - 1; x < 8; ++x)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (in_mark(x + dx, y + dy))
            marked.clear(x, y);
  for (int y = 0; y < 3; ++y)
    for (int x = x0; x < 8; ++x)
      if (in_mark(x, y))
        marked.set(x, y);
  return marked;
}

} // namespace

glyph with_voiced_mark(const glyph &kana) { return with_mark(kana, voiced_mark); }
glyph with_semi_voiced_mark(const glyph &kana) { return with_mark(kana, semi_voiced_mark); }
