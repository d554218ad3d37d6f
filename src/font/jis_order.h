// The orders of JIS X 0208. The machine keeps its kanji in the order of JIS
// C 6226-1978; JIS X 0208-1983 exchanged 22 pairs of kanji, gave four cells
// new forms and moved the old forms of those four to 7421h-7424h, and JIS
// X 0208-1990 added two kanji at 7425h and 7426h. The machines made since
// 1983 hold the kanji of 7421h-7426h at those cells too.
#ifndef CGDOTS_FONT_JIS_ORDER_H
#define CGDOTS_FONT_JIS_ORDER_H

#include <cstdint>

enum class jis_order { jis_1978, jis_1983, jis_1990 };

// The codes of the machine's cells that hold what code holds in order: none
// for the new forms of 1983, which the machine does not hold; two for the
// four kanji 1983 moved (their 1978 cells and 7421h-7424h); one for any
// other.
struct jis_cells {
  std::uint16_t codes[2];
  unsigned count;
};
jis_cells jis_1978_cells(std::uint16_t code, jis_order order);

#endif
