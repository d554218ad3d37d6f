#include "font/jis_order.h"

namespace {

struct exchange {
  std::uint16_t code_1978, code_1983;
};

// Each pair both ways: the kanji at the first code in 1978 is at the second
// in 1983, and the other way round.
constexpr exchange exchanged[] = {
    {0x3033, 0x724D}, {0x3229, 0x7274}, {0x3342, 0x695A}, {0x3349, 0x5978}, {0x3376, 0x635E},
    {0x3443, 0x5E75}, {0x3452, 0x6B5D}, {0x375B, 0x7074}, {0x395C, 0x6268}, {0x3C49, 0x6922},
    {0x3F59, 0x7057}, {0x4128, 0x6C4D}, {0x445B, 0x5464}, {0x4557, 0x626A}, {0x456E, 0x5B6D},
    {0x4573, 0x5E39}, {0x4676, 0x6D6E}, {0x4768, 0x6A24}, {0x4930, 0x5B58}, {0x4B79, 0x5056},
    {0x4C79, 0x692E}, {0x4F36, 0x6446},
};

// The old forms that 1983 moved: 1983's forms at the 1978 codes are new,
// and the machine holds none of them.
constexpr exchange moved[] = {
    {0x3646, 0x7421},
    {0x4B6A, 0x7422},
    {0x4D5A, 0x7423},
    {0x6076, 0x7424},
};

} // namespace

jis_cells jis_1978_cells(std::uint16_t code, jis_order order) {
  if (order == jis_order::jis_1978)
    return {{code, 0}, 1};
  for (const exchange &e : exchanged) {
    if (code == e.code_1983)
      return {{e.code_1978, 0}, 1};
    if (code == e.code_1978)
      return {{e.code_1983, 0}, 1};
  }
  for (const exchange &m : moved) {
    if (code == m.code_1983)
      return {{m.code_1978, code}, 2};
    if (code == m.code_1978)
      return {{0, 0}, 0};
  }
  return {{code, 0}, 1};
}
