#include "font/truetype/outline.h"

#include <bit>
#include <cstdint>

namespace {

// The directions of the edges, each a quarter turn to the left of the one
// before it.
enum direction { east, north, west, south };
constexpr int step_x[] = {1, 0, -1, 0}, step_y[] = {0, 1, 0, -1};

direction left_of(direction d) { return static_cast<direction>((d + 1) % 4); }

// The edges that leave each corner of the grid, one bit per direction.
struct edges {
  int width, height;
  std::vector<std::uint8_t> leaving;
  std::vector<bool> saddle; // two dots meet only at this corner
  edges(int w, int h) : width(w), height(h), leaving((w + 1) * (h + 1)), saddle(leaving.size()) {}
  std::size_t at(int x, int y) const { return static_cast<std::size_t>(y * (width + 1) + x); }
  void add(int x, int y, direction d) { leaving[at(x, y)] |= 1 << d; }
};

// Each dot at column x and y up from the bottom has an edge on each side
// that borders no dot, so directed that the dot is on its right.
edges edges_of(const font_glyph &g) {
  edges e(g.width, g.height);
  const auto ink = [&](int x, int y) {
    return x >= 0 && x < g.width && y >= 0 && y < g.height && g.dot(x, g.height - 1 - y);
  };
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      if (!ink(x, y))
        continue;
      if (!ink(x, y + 1))
        e.add(x, y + 1, east);
      if (!ink(x, y - 1))
        e.add(x + 1, y, west);
      if (!ink(x - 1, y))
        e.add(x, y, north);
      if (!ink(x + 1, y))
        e.add(x + 1, y + 1, south);
    }
  for (std::size_t i = 0; i < e.leaving.size(); ++i)
    e.saddle[i] = std::popcount(e.leaving[i]) == 2;
  return e;
}

// The direction to leave a corner by, arriving in a direction: at a saddle
// the left turn, which keeps the two dots that meet there in one contour,
// where that edge is not taken yet.
direction leaving_by(const edges &e, int x, int y, direction arriving) {
  const std::uint8_t leaving = e.leaving[e.at(x, y)];
  if (e.saddle[e.at(x, y)] && leaving & 1 << left_of(arriving))
    return left_of(arriving);
  return static_cast<direction>(std::countr_zero(leaving));
}

// Follows the edges from a corner back to it, taking each edge it passes,
// and returns the corners where the outline turns. A contour may pass
// through its first corner on the way when that is a saddle: it ends there
// when the saddle's turn would take the edge it began with.
std::vector<grid_point> trace(edges &e, int x, int y) {
  const int start_x = x, start_y = y;
  const direction first = static_cast<direction>(std::countr_zero(e.leaving[e.at(x, y)]));
  std::vector<grid_point> turns;
  for (direction d = first;;) {
    e.leaving[e.at(x, y)] &= static_cast<std::uint8_t>(~(1 << d));
    x += step_x[d];
    y += step_y[d];
    const direction arriving = d;
    if (x == start_x && y == start_y && (!e.saddle[e.at(x, y)] || left_of(arriving) == first)) {
      if (first != arriving)
        turns.push_back({x, y});
      return turns;
    }
    d = leaving_by(e, x, y, arriving);
    if (d != arriving)
      turns.push_back({x, y});
  }
}

} // namespace

std::vector<std::vector<grid_point>> outline_of(const font_glyph &glyph) {
  edges e = edges_of(glyph);
  std::vector<std::vector<grid_point>> contours;
  for (int y = 0; y <= glyph.height; ++y)
    for (int x = 0; x <= glyph.width; ++x)
      while (e.leaving[e.at(x, y)])
        contours.push_back(trace(e, x, y));
  return contours;
}
