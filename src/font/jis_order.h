// The orders of JIS X 0208. The machine keeps its kanji in the order of JIS
// C 6226-1978; JIS X 0208-1983 exchanged 22 pairs of kanji, gave four cells
// new forms and moved the old forms of those four to 7421h-7424h, and JIS
// X 0208-1990 added two kanji at 7425h and 7426h.
#ifndef CGDOTS_FONT_JIS_ORDER_H
#define CGDOTS_FONT_JIS_ORDER_H

#include <cstdint>

enum class jis_order { jis_1978, jis_1983, jis_1990 };

// The code of the 1978 order whose cell holds what code holds in order; 0
// where no cell of the 1978 order holds it (the new forms of 1983, the kanji
// 1990 added, in a font of either later order).
std::uint16_t jis_1978_code(std::uint16_t code, jis_order order);

#endif
