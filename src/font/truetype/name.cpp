// The name table: the font's names and notices, for Windows in UTF-16.
#include "font/truetype/sfnt.h"
#include "font/utf8.h"

namespace {

// UTF-8 to UTF-16, big-endian. The names are UTF-8 (cgfont refuses a --name
// that is not); should one not be, what comes before the fault is kept.
std::vector<unsigned char> utf16_of(const std::string &text) {
  std::u32string characters;
  decode_utf8(text, characters);
  table_bytes out;
  for (const char32_t c : characters) {
    if (c >= 0x10000) {
      out.u16(0xD800 + ((c - 0x10000) >> 10));
      out.u16(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out.u16(c);
    }
  }
  return out.bytes;
}

// The PostScript name: the family name's printable ASCII characters, less
// those that a PostScript name may not contain.
std::string postscript_name(const std::string &family) {
  std::string name;
  for (const char c : family)
    if (c > ' ' && c < 0x7F && std::string("[](){}<>/%").find(c) == std::string::npos)
      name += c;
  if (name.empty())
    name = "cgfont";
  return name.substr(0, 54) + "-Regular";
}

} // namespace

sfnt_table name_table(const truetype_names &names) {
  const std::pair<unsigned, std::string> records[] = {{0, names.copyright},
                                                      {1, names.family},
                                                      {2, "Regular"},
                                                      {3, "cgfont: " + names.family + " Regular"},
                                                      {4, names.family + " Regular"},
                                                      {5, "Version 1.0"},
                                                      {6, postscript_name(names.family)},
                                                      {13, names.licence}};
  std::vector<std::pair<unsigned, std::vector<unsigned char>>> texts;
  for (const auto &[id, text] : records)
    if (!text.empty())
      texts.emplace_back(id, utf16_of(text));
  table_bytes t;
  t.u16(0);                                            // version
  t.u16(static_cast<unsigned>(texts.size()));          // count
  t.u16(static_cast<unsigned>(6 + 12 * texts.size())); // storageOffset
  std::size_t offset = 0;
  for (const auto &[id, text] : texts) {
    t.u16(3);                                  // platformID: Windows
    t.u16(1);                                  // encodingID: Unicode BMP
    t.u16(0x409);                              // languageID: English (United States)
    t.u16(id);                                 // nameID
    t.u16(static_cast<unsigned>(text.size())); // length
    t.u16(static_cast<unsigned>(offset));      // stringOffset
    offset += text.size();
  }
  for (const auto &[id, text] : texts)
    t.bytes.insert(t.bytes.end(), text.begin(), text.end());
  return {"name", std::move(t.bytes)};
}
