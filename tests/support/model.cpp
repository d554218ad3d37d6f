/*
 * Works out the expected text and character codes by the plainest route, whole strings at a time
 * and with no state kept between calls.
 */
#include "model.h"

bool model_is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

namespace {

// Each lead byte covers two rows of 94 columns, and trails from 9Fh up fall in the second. 889Fh
// starts from row 2Fh, moves to 30h and takes column 21h, giving 3021h. Leads F0h to FCh give 0,
// yet model_codes() still consumes their trail.
std::uint16_t jis(unsigned lead, unsigned trail) {
  if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF)))
    return 0;
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
    return 0;
  unsigned row = 2 * (lead - (lead < 0xA0 ? 0x81 : 0xC1)) + 0x21;
  unsigned col;
  if (trail < 0x7F) {
    col = trail - 0x1F;
  } else if (trail < 0x9F) {
    col = trail - 0x20;
  } else {
    ++row;
    col = trail - 0x7E;
  }
  return static_cast<std::uint16_t>(row << 8 | col);
}

} // namespace

std::string model_text_mode(const std::string &bytes) {
  std::string text;
  for (const char c : bytes) {
    if (c == '\x1a')
      break;
    if (c != '\r')
      text += c;
  }
  return text;
}

std::vector<std::uint16_t> model_codes(const std::string &text) {
  std::vector<std::uint16_t> codes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (!model_is_lead(b))
      codes.push_back(b);
    else if (i + 1 < text.size())
      codes.push_back(jis(b, static_cast<unsigned char>(text[++i])));
    else
      codes.push_back(0);
  }
  return codes;
}
