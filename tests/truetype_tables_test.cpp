// The TrueType writer's tables, read field by field as OpenType lays them
// out, for a font of four tiny glyphs: a golden dump of each table names the
// field that is wrong. Most of these fields are read by some platform's
// renderer and by none of the clients the other tests run (FreeType,
// Chromium, fontTools' loader).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "font/truetype/truetype.h"

namespace {

// Builds a glyph 16 rows high from (x, row) pairs, both counted from the top left. A row's bit 15
// is its leftmost dot: x = 0 sets 8000h and x = 15 sets 0001h. Dots are ORed in, so several may
// share a row and a repeated one changes nothing.
font_glyph glyph_of(char32_t code, int width, std::vector<std::pair<int, int>> dots) {
  font_glyph g{code, width, 16, {}};
  for (const auto &[x, row] : dots)
    g.rows[row] |= static_cast<std::uint16_t>(0x8000 >> x);
  return g;
}

// Two rows below the baseline. The space has no dot; A's one dot is just
// above the baseline, あ's at its top right (x past a one-byte delta), and
// the one past the Basic Multilingual Plane has its dot in the bottom row.
std::vector<unsigned char> tiny_font(const std::string &family = "Tiny") {
  // The glyphs get the numbers 1 to 4 in this order, after .notdef as 0. Sixteen rows make 1024
  // units, so a dot is 64 units wide and high; with two rows below the baseline, the top edge of
  // row r is at (14 - r) * 64. Row 13 thus spans 64 down to 0, row 0 spans 896 to 832, and row 15
  // spans -64 to -128, the numbers the golden glyf dump shows.
  return truetype_font({glyph_of(U' ', 8, {}), glyph_of(U'A', 8, {{0, 13}}),
                        glyph_of(U'あ', 16, {{15, 0}}), glyph_of(U'\U00020B9F', 16, {{0, 15}})},
                       2, {family, "(c) us", "free"}, truetype_strike::with);
}

// The font's bytes read in order, each field written as "name value".
class fields {
public:
  // Keeps a reference to the bytes, so the vector must outlive the reader. The bounds are those of
  // one table or one glyph: reading stops at that end even where the font's bytes go on behind it.
  fields(const std::vector<unsigned char> &bytes, std::size_t from, std::size_t size)
      : bytes_(bytes), at_(from), end_(from + size) {}

  // These readers both write the field's line and return its value, so a count can appear in the
  // dump and still drive the loop over what it counts.
  unsigned u8(const char *name) { return put(name, take(1)); }
  int i8(const char *name) { return put(name, signed_of(take(1), 8)); }
  unsigned u16(const char *name) { return put(name, take(2)); }
  int i16(const char *name) { return put(name, signed_of(take(2), 16)); }
  std::uint32_t u32(const char *name) { return put(name, take(4)); }
  // Bits and versions, in hexadecimal.
  std::uint32_t x8(const char *name) { return hex(name, take(1), 2); }
  std::uint32_t x16(const char *name) { return hex(name, take(2), 4); }
  std::uint32_t x32(const char *name) { return hex(name, take(4), 8); }
  void tag(const char *name) {
    std::string value;
    for (int i = 0; i < 4; ++i)
      value += static_cast<char>(take(1));
    line(name, value);
  }
  // A length byte, then as many bytes of text.
  void pascal(const char *name) {
    std::string value;
    // The length is taken once, before the loop. A string cut off by the end of the table is
    // filled up with NULs, and past_end is set.
    for (std::uint32_t n = take(1); n > 0; --n)
      value += static_cast<char>(take(1));
    line(name, value);
  }
  // The bytes left, which the fields before them point into.
  void rest(const char *name) {
    const std::size_t size = left();
    // Moving to the end keeps dump() from reporting these bytes as left over.
    at_ = end_;
    line(name, std::to_string(size) + " bytes");
  }
  // A field whose value another test checks.
  void skip(const char *name, int size, const char *why) {
    // The bytes are still taken, so the fields after this one keep their places and a table that
    // ends too early is still noticed.
    take(size);
    line(name, why);
  }
  void line(const std::string &name, const std::string &value) {
    text += name + " " + value + "\n";
  }
  std::size_t at() const { return at_; }
  std::size_t left() const { return end_ - at_; }
  std::string text;

private:
  // Gathers size bytes, the most significant first: 03h then 84h gives 0384h. Past the end each
  // byte counts as 0 and past_end is set, so a short table still gives a whole dump with a remark
  // at its end, not a read outside the bounds.
  std::uint32_t take(int size) {
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i)
      v = v << 8 | (at_ < end_ ? bytes_[at_++] : (past_end = true, 0));
    return v;
  }
  // Reads v as two's complement of the given width: with 16 bits, FF80h is 65408 - 65536 = -128;
  // with 8 bits, FCh is 252 - 256 = -4. The width must stay below 31, as 1 << bits is computed in
  // an int.
  static int signed_of(std::uint32_t v, int bits) {
    return v >> (bits - 1) ? static_cast<int>(v) - (1 << bits) : static_cast<int>(v);
  }
  template <typename number> number put(const char *name, number v) {
    line(name, std::to_string(v));
    return v;
  }
  std::uint32_t hex(const char *name, std::uint32_t v, int digits) {
    // Holds the longest value, "0x" with eight digits and the closing NUL.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(v));
    line(name, buffer);
    return v;
  }
  const std::vector<unsigned char> &bytes_;
  std::size_t at_, end_;

public:
  // Stays set once a field has wanted a byte beyond the end; dump() turns it into a remark.
  bool past_end = false;
};

// One entry of the table directory after its tag, in the order the file stores the three; offset
// counts from the start of the font.
struct table_record {
  std::uint32_t checksum, offset, length;
};

// Reads a number at any place in the font without moving a reader or writing a line. at() checks
// the bounds, so a wrong offset in the font ends the test with an exception.
std::uint32_t big_endian(const std::vector<unsigned char> &b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = 0; i < size; ++i)
    v = v << 8 | b.at(at + i);
  return v;
}

// The sum of the big-endian 32-bit words, the last one padded with zeros.
std::uint32_t checksum_of(const std::vector<unsigned char> &b, std::size_t from, std::size_t size) {
  // Each byte is shifted to its place in its word, counted from the table's start, so a missing
  // last byte adds nothing, just as a zero would. The bytes 01 02 03 04 05 give 01020304h +
  // 05000000h = 06020304h. The sum wraps at 32 bits, as the format's checksum does.
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < size; ++i)
    sum += static_cast<std::uint32_t>(b[from + i]) << (24 - 8 * (i % 4));
  return sum;
}

// Maps each tag to its record. The map sorts by tag and so loses the order of the records in the
// file, which the dump of the directory itself checks.
std::map<std::string, table_record> directory_of(const std::vector<unsigned char> &font) {
  std::map<std::string, table_record> tables;
  const unsigned count = big_endian(font, 4, 2);
  for (unsigned i = 0; i < count; ++i) {
    // The header takes 12 bytes and each record 16: the tag, then three 32-bit numbers.
    const std::size_t at = 12 + 16 * i;
    tables[std::string(font.begin() + at, font.begin() + at + 4)] = {
        big_endian(font, at + 4, 4), big_endian(font, at + 8, 4), big_endian(font, at + 12, 4)};
  }
  return tables;
}

// --- each table, as OpenType lays it out ----------------------------------

// The table records' checksums, offsets and lengths are checked apart.
void directory(fields &f) {
  f.x32("sfntVersion");
  const unsigned count = f.u16("numTables");
  f.u16("searchRange");
  f.u16("entrySelector");
  f.u16("rangeShift");
  for (unsigned i = 0; i < count; ++i) {
    f.tag("tableTag");
    // The empty reason leaves a blank after the field's name, which the golden text has as well
    // ("checksum \n").
    f.skip("checksum", 4, "");
    f.skip("offset", 4, "");
    f.skip("length", 4, "");
  }
}

void head(fields &f) {
  f.u16("majorVersion");
  f.u16("minorVersion");
  f.x32("fontRevision");
  // This value depends on every byte of the font, so a golden number here would change with any
  // table; the checksum test proves it by summing the whole file.
  f.skip("checkSumAdjustment", 4, "(the whole file's)");
  f.x32("magicNumber");
  f.x16("flags");
  f.u16("unitsPerEm");
  // The two dates are 64-bit numbers, and the reader takes 32 bits at most, so each is read as its
  // halves, the high one first.
  f.u32("created (high)");
  f.u32("created (low)");
  f.u32("modified (high)");
  f.u32("modified (low)");
  f.i16("xMin");
  f.i16("yMin");
  f.i16("xMax");
  f.i16("yMax");
  f.x16("macStyle");
  f.u16("lowestRecPPEM");
  f.i16("fontDirectionHint");
  f.i16("indexToLocFormat");
  f.i16("glyphDataFormat");
}

void hhea(fields &f) {
  f.u16("majorVersion");
  f.u16("minorVersion");
  f.i16("ascender");
  f.i16("descender");
  f.i16("lineGap");
  f.u16("advanceWidthMax");
  f.i16("minLeftSideBearing");
  f.i16("minRightSideBearing");
  f.i16("xMaxExtent");
  f.i16("caretSlopeRise");
  f.i16("caretSlopeRun");
  f.i16("caretOffset");
  for (int i = 0; i < 4; ++i)
    f.i16("reserved");
  f.i16("metricDataFormat");
  // The dump of hmtx relies on this being the number of all glyphs, 5 in the tiny font: each glyph
  // then has an advance width of its own.
  f.u16("numberOfHMetrics");
}

void maxp(fields &f) {
  f.x32("version");
  // Fourteen 16-bit fields follow one another in version 1.0 of the table, so their names alone
  // give the layout; the order of the list is the order of the bytes.
  for (const char *name :
       {"numGlyphs", "maxPoints", "maxContours", "maxCompositePoints", "maxCompositeContours",
        "maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
        "maxStackElements", "maxSizeOfInstructions", "maxComponentElements", "maxComponentDepth"})
    f.u16(name);
}

void os2(fields &f) {
  f.u16("version");
  f.i16("xAvgCharWidth");
  f.u16("usWeightClass");
  f.u16("usWidthClass");
  f.x16("fsType");
  // Eleven signed 16-bit fields in a row. A name moved in this list would label another field's
  // value without changing how many bytes are read.
  for (const char *name :
       {"ySubscriptXSize", "ySubscriptYSize", "ySubscriptXOffset", "ySubscriptYOffset",
        "ySuperscriptXSize", "ySuperscriptYSize", "ySuperscriptXOffset", "ySuperscriptYOffset",
        "yStrikeoutSize", "yStrikeoutPosition", "sFamilyClass"})
    f.i16(name);
  // The ten single bytes of the PANOSE classification.
  for (const char *name : {"bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast",
                           "bStrokeVariation", "bArmStyle", "bLetterform", "bMidline", "bXHeight"})
    f.u8(name);
  for (const char *name :
       {"ulUnicodeRange1", "ulUnicodeRange2", "ulUnicodeRange3", "ulUnicodeRange4"})
    f.x32(name);
  f.tag("achVendID");
  f.x16("fsSelection");
  // These two have 16 bits, so a character past the Basic Multilingual Plane cannot be given: the
  // tiny font's last one, U+20B9F, stands as FFFFh.
  f.x16("usFirstCharIndex");
  f.x16("usLastCharIndex");
  f.i16("sTypoAscender");
  f.i16("sTypoDescender");
  f.i16("sTypoLineGap");
  f.u16("usWinAscent");
  f.u16("usWinDescent");
  f.x32("ulCodePageRange1");
  f.x32("ulCodePageRange2");
  f.i16("sxHeight");
  f.i16("sCapHeight");
  f.x16("usDefaultChar");
  f.x16("usBreakChar");
  // The last field of version 4. A table of a later version, which is longer, would be reported by
  // dump() as having bytes after it.
  f.u16("usMaxContext");
}

void hmtx(fields &f) {
  // Reads pairs to the end of the table. This fits a table where every glyph has a pair; OpenType
  // also allows a tail of bearings without widths, which would be read wrongly here.
  while (f.left()) {
    f.u16("advanceWidth");
    f.i16("lsb");
  }
}

void post(fields &f) {
  f.x32("version");
  f.x32("italicAngle");
  f.i16("underlinePosition");
  f.i16("underlineThickness");
  f.u32("isFixedPitch");
  f.u32("minMemType42");
  f.u32("maxMemType42");
  f.u32("minMemType1");
  f.u32("maxMemType1");
  // There is one index for each glyph. Indexes below 258 stand for the format's standard names,
  // such as 0 for .notdef; 258 + k stands for the k-th string after the indexes, so 258 is uni0020
  // and 261 is u20B9F.
  const unsigned glyphs = f.u16("numGlyphs");
  for (unsigned i = 0; i < glyphs; ++i)
    f.u16("glyphNameIndex");
  // No field counts the strings: they go on until the table ends.
  while (f.left())
    f.pascal("stringData");
}

// The records, then each one's text, which is in UTF-16 and here ASCII.
void name(fields &f, const std::vector<unsigned char> &font, std::size_t table) {
  f.u16("version");
  const unsigned count = f.u16("count");
  // Counted from the start of the table. With eight records it is 6 + 8 * 12 = 102, directly
  // behind them.
  const unsigned storage = f.u16("storageOffset");
  for (unsigned i = 0; i < count; ++i) {
    f.u16("platformID");
    f.u16("encodingID");
    f.x16("languageID");
    f.u16("nameID");
    const unsigned length = f.u16("length"), offset = f.u16("stringOffset");
    std::string text;
    // The length is in bytes and each character takes two, so "Tiny" has length 8. The text is
    // fetched from the font directly, since the reader must stay among the records; the cast to
    // char keeps ASCII alone.
    for (unsigned k = 0; k < length; k += 2)
      text += static_cast<char>(big_endian(font, table + storage + offset + k, 2));
    f.line("string", text);
  }
  // The strings were shown with their records, so the reader only has to step over them.
  f.rest("storage");
}

void cmap(fields &f) {
  // The layout is taken as fixed: the encoding records, one subtable of format 4, and one of
  // format 12 right behind it. The subtable offsets are shown but not followed. In the tiny font
  // four records share the two subtables, at 4 + 4 * 8 = 36 and at 36 + 48 = 84.
  f.u16("version");
  const unsigned tables = f.u16("numTables");
  for (unsigned i = 0; i < tables; ++i) {
    f.u16("platformID");
    f.u16("encodingID");
    f.u32("subtableOffset");
  }
  f.u16("format");
  f.u16("length");
  f.u16("language");
  // The field holds twice the number of segments; the dump shows it as stored, and the loops below
  // use the half.
  const unsigned segments = f.u16("segCountX2") / 2;
  f.u16("searchRange");
  f.u16("entrySelector");
  f.u16("rangeShift");
  for (unsigned i = 0; i < segments; ++i)
    f.x16("endCode");
  f.u16("reservedPad");
  for (unsigned i = 0; i < segments; ++i)
    f.x16("startCode");
  // A character's glyph is its code plus the delta, modulo 65536: 0041h is 65, and 65 - 63 = 2,
  // the glyph of A. The closing segment's FFFFh + 1 wraps to 0, .notdef.
  for (unsigned i = 0; i < segments; ++i)
    f.i16("idDelta");
  for (unsigned i = 0; i < segments; ++i)
    f.u16("idRangeOffset");
  // The second subtable, of format 12, has 32-bit codes and so can hold U+20B9F, which format 4
  // leaves out.
  f.u16("format");
  f.u16("reserved");
  f.u32("length");
  f.u32("language");
  const std::uint32_t groups = f.u32("numGroups");
  for (std::uint32_t i = 0; i < groups; ++i) {
    f.x32("startCharCode");
    f.x32("endCharCode");
    f.u32("startGlyphID");
  }
}

void loca(fields &f) {
  // The offsets are 32 bits wide because head's indexToLocFormat is 1. There is one more than
  // there are glyphs, the last being where the final glyph ends: six for the tiny font's five.
  while (f.left())
    f.u32("offsets");
}

// Each glyph's header, then its points decoded from the flags and the
// coordinates' deltas, in font units.
void glyf(fields &f, const std::vector<unsigned char> &font, std::size_t table,
          const std::vector<std::uint32_t> &offsets) {
  // Glyph id lies between offsets[id] and offsets[id + 1], so the last offset begins no glyph.
  for (std::size_t id = 0; id + 1 < offsets.size(); ++id) {
    f.line("glyph", std::to_string(id));
    // Equal offsets mean a glyph without an outline, such as the space at 44 and 44; only its
    // heading is written.
    if (offsets[id] == offsets[id + 1])
      continue;
    // A reader bounded by this one glyph, whose lines are added to f's text at the end. f itself
    // takes no bytes.
    fields g(font, table + offsets[id], offsets[id + 1] - offsets[id]);
    const int contours = g.i16("numberOfContours");
    for (const char *name : {"xMin", "yMin", "xMax", "yMax"})
      g.i16(name);
    unsigned points = 0;
    // Each field is the number of its contour's last point, so the last contour gives the total:
    // .notdef's 3 and 7 mean eight points.
    for (int i = 0; i < contours; ++i)
      points = g.u16("endPtsOfContours") + 1;
    for (unsigned n = g.u16("instructionLength"); n > 0; --n)
      g.u8("instruction");
    // Flags and deltas are read by a second reader whose text is dropped, so the dump shows the
    // points themselves and does not depend on how the writer packed them.
    fields quiet(font, g.at(), g.left());
    std::vector<unsigned> flags;
    while (flags.size() < points) {
      const unsigned flag = quiet.u8("flag");
      flags.push_back(flag);
      // With bit 08h set, the next byte says how many more points have the same flag: a count of 3
      // makes four points in all.
      for (unsigned repeat = flag & 0x08 ? quiet.u8("repeat") : 0; repeat > 0; --repeat)
        flags.push_back(flag);
    }
    // Decodes one axis. A short delta is a single byte without a sign, and the same bit gives its
    // sign, set for plus. Without the short bit, a set same bit means no change and no byte
    // stored; a clear one means a signed 16-bit delta follows. Values add up from 0, so the first
    // point's delta is its position: glyph 3's 960 needs two bytes, and the +64 after it fits in
    // one.
    const auto coordinates = [&](unsigned short_bit, unsigned same_bit) {
      std::vector<int> values;
      int v = 0;
      for (const unsigned flag : flags) {
        if (flag & short_bit)
          v += flag & same_bit ? static_cast<int>(quiet.u8("d")) : -static_cast<int>(quiet.u8("d"));
        else if (!(flag & same_bit))
          v += quiet.i16("d");
        values.push_back(v);
      }
      return values;
    };
    // The two declarations are evaluated from left to right, which matters: both read on from
    // where the last read stopped, and the file stores all x deltas before the y deltas.
    const std::vector<int> xs = coordinates(0x02, 0x10), ys = coordinates(0x04, 0x20);
    for (std::size_t i = 0; i < flags.size(); ++i)
      g.line("point",
             std::to_string(xs[i]) + " " + std::to_string(ys[i]) + (flags[i] & 1 ? " on" : " off"));
    // What is left after the last delta fills the glyph up to the next offset. Glyph 3 takes 14
    // bytes for its header, contour end and instruction length, 4 for flags, 4 for x and 3 for y:
    // 25, and 3 more to reach 28.
    g.line("padding", std::to_string(quiet.left()));
    f.text += g.text;
  }
}

void gasp(fields &f) {
  f.u16("version");
  // Each range reaches from just above the one before it to its own rangeMaxPPEM. In the tiny font
  // each multiple of 16 up to 128 has a range to itself, with the sizes between them in others: 8
  // * 2 + 1 = 17 ranges.
  for (unsigned n = f.u16("numRanges"); n > 0; --n) {
    f.u16("rangeMaxPPEM");
    f.x16("rangeGaspBehavior");
  }
}

void line_metrics(fields &f) {
  // Twelve single bytes, read once for horizontal and once for vertical lines; the two pads belong
  // to the structure and are shown like the rest.
  f.i8("ascender");
  f.i8("descender");
  f.u8("widthMax");
  f.i8("caretSlopeNumerator");
  f.i8("caretSlopeDenominator");
  f.i8("caretOffset");
  f.i8("minOriginSB");
  f.i8("minAdvanceSB");
  f.i8("maxBeforeBL");
  f.i8("minAfterBL");
  f.i8("pad1");
  f.i8("pad2");
}

// Where EBDT holds each run's first image, and how large each image is.
struct image_run {
  // The first and last glyph numbers, both included.
  unsigned first, last;
  // offset counts from the start of EBDT; size is the bytes of one image, the same for the whole
  // run.
  std::uint32_t offset, size;
  int width, height;
};

// Writes the dump of EBLC and returns the runs it describes, which ebdt() needs because EBDT
// itself does not say where its images begin. One strike is expected, and numSizes is shown but
// not looped over.
std::vector<image_run> eblc(fields &f) {
  f.u16("majorVersion");
  f.u16("minorVersion");
  f.u32("numSizes");
  f.u32("indexSubTableArrayOffset");
  f.u32("indexTablesSize");
  const std::uint32_t count = f.u32("numberOfIndexSubTables");
  f.u32("colorRef");
  f.line("hori", "");
  line_metrics(f);
  f.line("vert", "");
  line_metrics(f);
  f.u16("startGlyphIndex");
  f.u16("endGlyphIndex");
  f.u8("ppemX");
  f.u8("ppemY");
  f.u8("bitDepth");
  f.x8("flags");
  std::vector<image_run> runs;
  // The array of glyph ranges comes first and the subtables after it, so the runs are filled in
  // two passes. The second pass takes the subtables in the array's order, without gaps: two
  // entries of 8 bytes put the first subtable at 16 and, as each takes 20 bytes, the next at 36.
  for (std::uint32_t i = 0; i < count; ++i) {
    image_run r{};
    r.first = f.u16("firstGlyphIndex");
    r.last = f.u16("lastGlyphIndex");
    f.u32("additionalOffsetToIndexSubtable");
    runs.push_back(r);
  }
  for (image_run &r : runs) {
    f.u16("indexFormat");
    f.u16("imageFormat");
    // Images start behind EBDT's 4-byte version. Three glyphs of 16 bytes follow, so the second
    // run begins at 4 + 48 = 52.
    r.offset = f.u32("imageDataOffset");
    r.size = f.u32("imageSize");
    r.height = static_cast<int>(f.u8("height"));
    r.width = static_cast<int>(f.u8("width"));
    for (const char *name : {"horiBearingX", "horiBearingY"})
      f.i8(name);
    f.u8("horiAdvance");
    for (const char *name : {"vertBearingX", "vertBearingY"})
      f.i8(name);
    f.u8("vertAdvance");
  }
  return runs;
}

// Each glyph's image as its rows of dots, read bit by bit (format 5).
void ebdt(fields &f, const std::vector<unsigned char> &font, std::size_t table,
          const std::vector<image_run> &runs) {
  f.u16("majorVersion");
  f.u16("minorVersion");
  for (const image_run &r : runs)
    for (unsigned id = r.first; id <= r.last; ++id) {
      // Images of a run stand one after another, each of the same size. Glyph 4 is the second of
      // the run at 52, so it begins 52 + 32 = 84 bytes into the table.
      const std::size_t at = table + r.offset + (id - r.first) * r.size;
      f.line("glyph", std::to_string(id));
      // The bit count is not set back at the end of a row: in format 5 the rows are joined bit to
      // bit, without padding. Bit 0 is the top bit of the first byte, so in an 8-dot glyph row 13
      // is byte 13.
      for (int y = 0, bit = 0; y < r.height; ++y) {
        std::string row;
        for (int x = 0; x < r.width; ++x, ++bit)
          row += font.at(at + bit / 8) >> (7 - bit % 8) & 1 ? '#' : '.';
        // Empty rows are left out, so a blank glyph gives its heading alone; the row's number
        // keeps the height of each dot visible.
        if (row.find('#') != std::string::npos)
          f.line("row " + std::to_string(y), row);
      }
    }
}

// The dump of one table, or "" where the font has none.
std::string dump(const std::vector<unsigned char> &font, const std::string &tag) {
  // Not a tag of the font but a name for the directory at its start, whose size follows from the
  // number of tables: 12 + 16 * 13 = 220 bytes for the tiny font.
  if (tag == "directory") {
    fields f(font, 0, 12 + 16 * big_endian(font, 4, 2));
    directory(f);
    return f.text;
  }
  const std::map<std::string, table_record> tables = directory_of(font);
  if (!tables.contains(tag))
    return "";
  const table_record r = tables.at(tag);
  fields f(font, r.offset, r.length);
  if (tag == "head")
    head(f);
  else if (tag == "hhea")
    hhea(f);
  else if (tag == "maxp")
    maxp(f);
  else if (tag == "OS/2")
    os2(f);
  else if (tag == "hmtx")
    hmtx(f);
  else if (tag == "post")
    post(f);
  else if (tag == "name")
    name(f, font, r.offset);
  else if (tag == "cmap")
    cmap(f);
  else if (tag == "loca")
    loca(f);
  else if (tag == "gasp")
    gasp(f);
  else if (tag == "glyf") {
    // Glyph data has no marks between glyphs, so the offsets are first read from loca, four bytes
    // each.
    std::vector<std::uint32_t> offsets;
    const table_record l = tables.at("loca");
    for (std::uint32_t at = 0; at < l.length; at += 4)
      offsets.push_back(big_endian(font, l.offset + at, 4));
    glyf(f, font, r.offset, offsets);
    // Returns before the check for bytes left over, since glyf() reads through readers of its own
    // and leaves f at the table's start.
    return f.text;
  } else if (tag == "EBLC")
    eblc(f);
  else if (tag == "EBDT") {
    const table_record l = tables.at("EBLC");
    // EBLC is read only for its runs here; the text this reader gathers is dropped.
    fields index(font, l.offset, l.length);
    ebdt(f, font, r.offset, eblc(index));
    // f has read only the version, and the images were taken from the font directly, so the check
    // for bytes left over would not fit.
    return f.text;
  }
  // The golden dumps have no line that begins with "!", so either remark makes the comparison fail
  // and tells why. A table that ended early has nothing left, hence the order of the two tests.
  if (f.past_end)
    f.line("!", "the table ends before its last field");
  else if (f.left())
    f.line("!", std::to_string(f.left()) + " bytes after the last field");
  return f.text;
}

// --- the golden dumps ------------------------------------------------------

struct golden_table {
  // The name dump() is called with.
  const char *tag;
  // The whole text dump() must give, compared as it stands, blanks and line ends included.
  const char *fields;
};

// Each value follows from the four glyphs, .notdef (an 8x12 box, a hole inside)
// and OpenType's definition of its field.
const golden_table golden[] = {
    // Records in order of their tags' bytes; searchRange is 16 times the
    // largest power of two not above numTables (13), entrySelector its
    // logarithm, rangeShift the rest of 16 * numTables.
    {"directory", "sfntVersion 0x00010000\n"
                  "numTables 13\n"
                  "searchRange 128\n"
                  "entrySelector 3\n"
                  "rangeShift 80\n"
                  "tableTag EBDT\nchecksum \noffset \nlength \n"
                  "tableTag EBLC\nchecksum \noffset \nlength \n"
                  "tableTag OS/2\nchecksum \noffset \nlength \n"
                  "tableTag cmap\nchecksum \noffset \nlength \n"
                  "tableTag gasp\nchecksum \noffset \nlength \n"
                  "tableTag glyf\nchecksum \noffset \nlength \n"
                  "tableTag head\nchecksum \noffset \nlength \n"
                  "tableTag hhea\nchecksum \noffset \nlength \n"
                  "tableTag hmtx\nchecksum \noffset \nlength \n"
                  "tableTag loca\nchecksum \noffset \nlength \n"
                  "tableTag maxp\nchecksum \noffset \nlength \n"
                  "tableTag name\nchecksum \noffset \nlength \n"
                  "tableTag post\nchecksum \noffset \nlength \n"},
    {"head", "majorVersion 1\n"
             "minorVersion 0\n"
             "fontRevision 0x00010000\n"
             "checkSumAdjustment (the whole file's)\n"
             "magicNumber 0x5F0F3CF5\n"
             "flags 0x000B\n"
             "unitsPerEm 1024\n"
             "created (high) 0\n"
             "created (low) 3880656000\n"
             "modified (high) 0\n"
             "modified (low) 3880656000\n"
             "xMin 0\n"
             "yMin -128\n"
             "xMax 1024\n"
             "yMax 896\n"
             "macStyle 0x0000\n"
             "lowestRecPPEM 16\n"
             "fontDirectionHint 2\n"
             "indexToLocFormat 1\n"
             "glyphDataFormat 0\n"},
    {"hhea", "majorVersion 1\n"
             "minorVersion 0\n"
             "ascender 896\n"
             "descender -128\n"
             "lineGap 0\n"
             "advanceWidthMax 1024\n"
             "minLeftSideBearing 0\n"
             "minRightSideBearing 0\n"
             "xMaxExtent 1024\n"
             "caretSlopeRise 1\n"
             "caretSlopeRun 0\n"
             "caretOffset 0\n"
             "reserved 0\nreserved 0\nreserved 0\nreserved 0\n"
             "metricDataFormat 0\n"
             "numberOfHMetrics 5\n"},
    {"maxp", "version 0x00010000\n"
             "numGlyphs 5\n"
             "maxPoints 8\n"
             "maxContours 2\n"
             "maxCompositePoints 0\n"
             "maxCompositeContours 0\n"
             "maxZones 2\n"
             "maxTwilightPoints 0\n"
             "maxStorage 0\n"
             "maxFunctionDefs 0\n"
             "maxInstructionDefs 0\n"
             "maxStackElements 0\n"
             "maxSizeOfInstructions 0\n"
             "maxComponentElements 0\n"
             "maxComponentDepth 0\n"},
    {"OS/2", "version 4\n"
             "xAvgCharWidth 512\n"
             "usWeightClass 400\n"
             "usWidthClass 5\n"
             "fsType 0x0000\n"
             "ySubscriptXSize 512\n"
             "ySubscriptYSize 512\n"
             "ySubscriptXOffset 0\n"
             "ySubscriptYOffset 128\n"
             "ySuperscriptXSize 512\n"
             "ySuperscriptYSize 512\n"
             "ySuperscriptXOffset 0\n"
             "ySuperscriptYOffset 448\n"
             "yStrikeoutSize 64\n"
             "yStrikeoutPosition 320\n"
             "sFamilyClass 0\n"
             "bFamilyType 2\n"
             "bSerifStyle 0\n"
             "bWeight 0\n"
             "bProportion 9\n"
             "bContrast 0\n"
             "bStrokeVariation 0\n"
             "bArmStyle 0\n"
             "bLetterform 0\n"
             "bMidline 0\n"
             "bXHeight 0\n"
             // Basic Latin (0), hiragana (49), past the BMP (57)
             "ulUnicodeRange1 0x00000001\n"
             "ulUnicodeRange2 0x02020000\n"
             "ulUnicodeRange3 0x00000000\n"
             "ulUnicodeRange4 0x00000000\n"
             "achVendID NONE\n"
             "fsSelection 0x00C0\n"
             "usFirstCharIndex 0x0020\n"
             "usLastCharIndex 0xFFFF\n"
             "sTypoAscender 896\n"
             "sTypoDescender -128\n"
             "sTypoLineGap 0\n"
             "usWinAscent 896\n"
             "usWinDescent 128\n"
             // Latin 1 (bit 0) for A, JIS (bit 17) for あ
             "ulCodePageRange1 0x00020001\n"
             "ulCodePageRange2 0x00000000\n"
             "sxHeight 0\n"
             "sCapHeight 0\n"
             "usDefaultChar 0x0000\n"
             "usBreakChar 0x0020\n"
             "usMaxContext 0\n"},
    {"hmtx", "advanceWidth 512\nlsb 64\n"
             "advanceWidth 512\nlsb 0\n"
             "advanceWidth 512\nlsb 0\n"
             "advanceWidth 1024\nlsb 960\n"
             "advanceWidth 1024\nlsb 0\n"},
    {"post", "version 0x00020000\n"
             "italicAngle 0x00000000\n"
             "underlinePosition -64\n"
             "underlineThickness 64\n"
             "isFixedPitch 1\n"
             "minMemType42 0\n"
             "maxMemType42 0\n"
             "minMemType1 0\n"
             "maxMemType1 0\n"
             "numGlyphs 5\n"
             "glyphNameIndex 0\n"
             "glyphNameIndex 258\n"
             "glyphNameIndex 259\n"
             "glyphNameIndex 260\n"
             "glyphNameIndex 261\n"
             "stringData uni0020\n"
             "stringData uni0041\n"
             "stringData uni3042\n"
             "stringData u20B9F\n"},
    {"name", "version 0\n"
             "count 8\n"
             "storageOffset 102\n"
             "platformID 3\nencodingID 1\nlanguageID 0x0409\nnameID 0\n"
             "length 12\nstringOffset 0\nstring (c) us\n"
             "platformID 3\nencodingID 1\nlanguageID 0x0409\nnameID 1\n"
             "length 8\nstringOffset 12\nstring Tiny\n"
             "platformID 3\nencodingID 1\nlanguageID 0x0409\nnameID 2\n"
             "length 14\nstringOffset 20\nstring Regular\n"
             "platformID 3\nencodingID 1\nlanguageID 0x0409\nnameID 3\n"
             "length 40\nstringOffset 34\nstring cgfont: Tiny Regular\n"
             "platformID 3\nencodingID 1\nlanguageID 0x0409\nnameID 4\n"
             "length 24\nstringOffset 74\nstring Tiny Regular\n"
             "platformID 3\nencodingID 1\nlanguageID 0x0409\nnameID 5\n"
             "length 22\nstringOffset 98\nstring Version 1.0\n"
             "platformID 3\nencodingID 1\nlanguageID 0x0409\nnameID 6\n"
             "length 24\nstringOffset 120\nstring Tiny-Regular\n"
             "platformID 3\nencodingID 1\nlanguageID 0x0409\nnameID 13\n"
             "length 8\nstringOffset 144\nstring free\n"
             "storage 152 bytes\n"},
    {"cmap", "version 0\n"
             "numTables 4\n"
             "platformID 0\nencodingID 3\nsubtableOffset 36\n"
             "platformID 0\nencodingID 4\nsubtableOffset 84\n"
             "platformID 3\nencodingID 1\nsubtableOffset 36\n"
             "platformID 3\nencodingID 10\nsubtableOffset 84\n"
             // Segments: 20h-41h is not one run (21h-40h have no glyph).
             "format 4\n"
             "length 48\n"
             "language 0\n"
             "segCountX2 8\n"
             "searchRange 8\n"
             "entrySelector 2\n"
             "rangeShift 0\n"
             "endCode 0x0020\nendCode 0x0041\nendCode 0x3042\nendCode 0xFFFF\n"
             "reservedPad 0\n"
             "startCode 0x0020\nstartCode 0x0041\nstartCode 0x3042\nstartCode 0xFFFF\n"
             "idDelta -31\nidDelta -63\nidDelta -12351\nidDelta 1\n"
             "idRangeOffset 0\nidRangeOffset 0\nidRangeOffset 0\nidRangeOffset 0\n"
             "format 12\n"
             "reserved 0\n"
             "length 64\n"
             "language 0\n"
             "numGroups 4\n"
             "startCharCode 0x00000020\nendCharCode 0x00000020\nstartGlyphID 1\n"
             "startCharCode 0x00000041\nendCharCode 0x00000041\nstartGlyphID 2\n"
             "startCharCode 0x00003042\nendCharCode 0x00003042\nstartGlyphID 3\n"
             "startCharCode 0x00020B9F\nendCharCode 0x00020B9F\nstartGlyphID 4\n"},
    {"loca", "offsets 0\noffsets 44\noffsets 44\noffsets 68\noffsets 96\noffsets 120\n"},
    {"glyf", "glyph 0\n"
             "numberOfContours 2\nxMin 64\nyMin 0\nxMax 448\nyMax 768\n"
             "endPtsOfContours 3\nendPtsOfContours 7\ninstructionLength 0\n"
             "point 64 768 on\npoint 448 768 on\npoint 448 0 on\npoint 64 0 on\n"
             "point 384 64 on\npoint 384 704 on\npoint 128 704 on\npoint 128 64 on\n"
             "padding 2\n"
             "glyph 1\n"
             "glyph 2\n"
             "numberOfContours 1\nxMin 0\nyMin 0\nxMax 64\nyMax 64\n"
             "endPtsOfContours 3\ninstructionLength 0\n"
             "point 0 64 on\npoint 64 64 on\npoint 64 0 on\npoint 0 0 on\n"
             "padding 2\n"
             "glyph 3\n"
             "numberOfContours 1\nxMin 960\nyMin 832\nxMax 1024\nyMax 896\n"
             "endPtsOfContours 3\ninstructionLength 0\n"
             "point 960 896 on\npoint 1024 896 on\npoint 1024 832 on\npoint 960 832 on\n"
             "padding 3\n"
             "glyph 4\n"
             "numberOfContours 1\nxMin 0\nyMin -128\nxMax 64\nyMax -64\n"
             "endPtsOfContours 3\ninstructionLength 0\n"
             "point 0 -64 on\npoint 64 -64 on\npoint 64 -128 on\npoint 0 -128 on\n"
             "padding 2\n"},
    {"gasp", "version 1\n"
             "numRanges 17\n"
             "rangeMaxPPEM 15\nrangeGaspBehavior 0x000A\n"
             "rangeMaxPPEM 16\nrangeGaspBehavior 0x0000\n"
             "rangeMaxPPEM 31\nrangeGaspBehavior 0x000A\n"
             "rangeMaxPPEM 32\nrangeGaspBehavior 0x0000\n"
             "rangeMaxPPEM 47\nrangeGaspBehavior 0x000A\n"
             "rangeMaxPPEM 48\nrangeGaspBehavior 0x0000\n"
             "rangeMaxPPEM 63\nrangeGaspBehavior 0x000A\n"
             "rangeMaxPPEM 64\nrangeGaspBehavior 0x0000\n"
             "rangeMaxPPEM 79\nrangeGaspBehavior 0x000A\n"
             "rangeMaxPPEM 80\nrangeGaspBehavior 0x0000\n"
             "rangeMaxPPEM 95\nrangeGaspBehavior 0x000A\n"
             "rangeMaxPPEM 96\nrangeGaspBehavior 0x0000\n"
             "rangeMaxPPEM 111\nrangeGaspBehavior 0x000A\n"
             "rangeMaxPPEM 112\nrangeGaspBehavior 0x0000\n"
             "rangeMaxPPEM 127\nrangeGaspBehavior 0x000A\n"
             "rangeMaxPPEM 128\nrangeGaspBehavior 0x0000\n"
             "rangeMaxPPEM 65535\nrangeGaspBehavior 0x000A\n"},
    {"EBLC", "majorVersion 2\n"
             "minorVersion 0\n"
             "numSizes 1\n"
             "indexSubTableArrayOffset 56\n"
             "indexTablesSize 56\n"
             "numberOfIndexSubTables 2\n"
             "colorRef 0\n"
             "hori \n"
             "ascender 14\ndescender -2\nwidthMax 16\n"
             "caretSlopeNumerator 1\ncaretSlopeDenominator 0\ncaretOffset 0\n"
             "minOriginSB 0\nminAdvanceSB 0\nmaxBeforeBL 14\nminAfterBL -2\npad1 0\npad2 0\n"
             "vert \n"
             "ascender 0\ndescender 0\nwidthMax 0\n"
             "caretSlopeNumerator 0\ncaretSlopeDenominator 0\ncaretOffset 0\n"
             "minOriginSB 0\nminAdvanceSB 0\nmaxBeforeBL 0\nminAfterBL 0\npad1 0\npad2 0\n"
             "startGlyphIndex 0\n"
             "endGlyphIndex 4\n"
             "ppemX 16\n"
             "ppemY 16\n"
             "bitDepth 1\n"
             "flags 0x01\n"
             "firstGlyphIndex 0\nlastGlyphIndex 2\nadditionalOffsetToIndexSubtable 16\n"
             "firstGlyphIndex 3\nlastGlyphIndex 4\nadditionalOffsetToIndexSubtable 36\n"
             "indexFormat 2\nimageFormat 5\nimageDataOffset 4\nimageSize 16\n"
             "height 16\nwidth 8\nhoriBearingX 0\nhoriBearingY 14\nhoriAdvance 8\n"
             "vertBearingX -4\nvertBearingY 0\nvertAdvance 16\n"
             "indexFormat 2\nimageFormat 5\nimageDataOffset 52\nimageSize 32\n"
             "height 16\nwidth 16\nhoriBearingX 0\nhoriBearingY 14\nhoriAdvance 16\n"
             "vertBearingX -8\nvertBearingY 0\nvertAdvance 16\n"},
    {"EBDT", "majorVersion 2\n"
             "minorVersion 0\n"
             "glyph 0\n"
             "row 2 .######.\n"
             "row 3 .#....#.\nrow 4 .#....#.\nrow 5 .#....#.\nrow 6 .#....#.\nrow 7 .#....#.\n"
             "row 8 .#....#.\nrow 9 .#....#.\nrow 10 .#....#.\nrow 11 .#....#.\nrow 12 .#....#.\n"
             "row 13 .######.\n"
             "glyph 1\n"
             "glyph 2\n"
             "row 13 #.......\n"
             "glyph 3\n"
             "row 0 ...............#\n"
             "glyph 4\n"
             "row 15 #...............\n"},
};

TEST(truetype_tables, hold_each_field_as_opentype_defines_it) {
  const std::vector<unsigned char> font = tiny_font();
  // Compares the directory and all 13 tables of one font, going on after a mismatch, so that a
  // single run names every table that differs.
  for (const golden_table &t : golden)
    EXPECT_EQ(dump(font, t.tag), t.fields) << t.tag;
}

// hhea's bearings and extent count the glyphs with contours alone: a blank
// glyph, whose side bearing is 0, moves none of them. Here the least left
// bearing is .notdef's (1 dot), the least right one too, and the extent is
// the dot at the end of the 16-dot glyph's row.
TEST(truetype_tables, take_the_bearings_of_the_glyphs_with_contours) {
  // In units of 64 a dot: .notdef spans 64 to 448 in a width of 512, so 64 is free on both sides.
  // The x has 192 on its left and 256 on its right; the wide glyph has 832 on its left and ends at
  // 896, leaving 128. Were the space counted, the least left bearing would be 0.
  const std::vector<unsigned char> font = truetype_font(
      {glyph_of(U' ', 8, {}), glyph_of(U'x', 8, {{3, 5}}), glyph_of(U'あ', 16, {{13, 5}})}, 2,
      {"Bearings", "", ""}, truetype_strike::without);
  const std::string hhea = dump(font, "hhea");
  // Cuts out the three fields between these names, so the rest of hhea cannot fail this test.
  const std::size_t from = hhea.find("minLeftSideBearing"), to = hhea.find("caretSlopeRise");
  EXPECT_EQ(hhea.substr(from, to - from), "minLeftSideBearing 64\n"
                                          "minRightSideBearing 64\n"
                                          "xMaxExtent 896\n");
}

// OS/2's blocks and its first and last characters are the cmap's, whose
// code points include the further ones a glyph is reached by: here a wave
// dash (U+301C, CJK Symbols and Punctuation) reaching the fullwidth tilde
// (U+FF5E, Halfwidth and Fullwidth Forms), and a backslash reaching the
// yen sign.
TEST(truetype_tables, cover_the_further_code_points_in_os2) {
  // Neither glyph's own code is the lowest or in the CJK punctuation block, so the values below
  // can come out only if the further codes are counted.
  font_glyph tilde = glyph_of(U'\uFF5E', 16, {{0, 8}}), yen = glyph_of(U'\u00A5', 8, {{0, 8}});
  tilde.also = {U'\u301C'};
  yen.also = {U'\\'};
  const std::string os2 =
      dump(truetype_font({yen, tilde}, 2, {"Further", "", ""}, truetype_strike::without), "OS/2");
  const std::size_t from = os2.find("ulUnicodeRange1"), to = os2.find("achVendID");
  // Bits count on through the four fields, 32 in each. Bits 0 and 1 are for the backslash and the
  // yen sign, bit 48 is bit 16 of the second field for U+301C, and bit 68 is bit 4 of the third
  // for U+FF5E.
  EXPECT_EQ(os2.substr(from, to - from), "ulUnicodeRange1 0x00000003\n"
                                         "ulUnicodeRange2 0x00010000\n"
                                         "ulUnicodeRange3 0x00000010\n"
                                         "ulUnicodeRange4 0x00000000\n");
  const std::size_t first = os2.find("usFirstCharIndex"), typo = os2.find("sTypoAscender");
  // The lowest code is the backslash's, 5Ch, though it is only a further code of the yen sign,
  // whose own is A5h.
  EXPECT_EQ(os2.substr(first, typo - first), "usFirstCharIndex 0x005C\n"
                                             "usLastCharIndex 0xFF5E\n");
}

// A glyph shorter than the cell (the 8x8 set's) stands at the cell's top, in
// the outlines and in the strike alike: a dot in its last row is in the
// cell's eighth, 6 dots above the baseline.
TEST(truetype_tables, put_a_short_glyph_at_the_top_of_its_cell) {
  // Eight dots wide and eight rows high, so row 7, set below, is its last.
  font_glyph short_glyph{0xF000, 8, 8, {}};
  short_glyph.rows[7] = 0x8000;
  const std::vector<unsigned char> font =
      truetype_font({short_glyph}, 2, {"Short", "", ""}, truetype_strike::with);
  const std::string glyf = dump(font, "glyf"), ebdt = dump(font, "EBDT");
  // The glyph is the font's last, so the text from its heading to the end is its alone. Row 7's
  // top edge is (14 - 7) * 64 = 448; placed at the cell's bottom instead, the dot would reach down
  // to -128.
  EXPECT_EQ(glyf.substr(glyf.find("glyph 1\n")),
            "glyph 1\n"
            "numberOfContours 1\nxMin 0\nyMin 384\nxMax 64\nyMax 448\n"
            "endPtsOfContours 3\ninstructionLength 0\n"
            "point 0 448 on\npoint 64 448 on\npoint 64 384 on\npoint 0 384 on\n"
            "padding 1\n");
  // In the strike the dot must be in row 7 of the image too, not in row 15.
  EXPECT_EQ(ebdt.substr(ebdt.find("glyph 1\n")), "glyph 1\nrow 7 #.......\n");
}

// Each record's checksum is its table's, with head's checkSumAdjustment
// taken as 0; the whole file, checkSumAdjustment in it, sums to B1B0AFBAh;
// each table begins on a 4-byte boundary, after the directory and the table
// before it, and ends within the file.
TEST(truetype_tables, have_the_checksums_and_places_opentype_defines) {
  const std::vector<unsigned char> font = tiny_font();
  std::vector<std::pair<std::uint32_t, std::string>> places;
  for (const auto &[tag, r] : directory_of(font)) {
    std::uint32_t sum = checksum_of(font, r.offset, r.length);
    // The adjustment is the third 32-bit word of head, 8 bytes in, so it went into the sum as a
    // whole word, and subtracting it gives the sum with 0 in its place.
    if (tag == "head")
      sum -= big_endian(font, r.offset + 8, 4);
    EXPECT_EQ(r.checksum, sum) << tag;
    EXPECT_EQ(r.offset % 4, 0u) << tag;
    EXPECT_LE(r.offset + r.length, font.size()) << tag;
    places.emplace_back(r.offset, tag);
  }
  // The map gave the tables by tag; overlaps show only when they are taken by their place in the
  // file.
  std::sort(places.begin(), places.end());
  std::uint32_t end = 12 + 16 * static_cast<std::uint32_t>(places.size());
  for (const auto &[offset, tag] : places) {
    // A gap is allowed, as padding may stand before a table that must begin on a 4-byte boundary.
    EXPECT_GE(offset, end) << tag << " overlaps what comes before it";
    end = offset + directory_of(font).at(tag).length;
  }
  // The last table is padded as well, so the sum below runs over whole words.
  EXPECT_EQ(font.size() % 4, 0u);
  EXPECT_EQ(checksum_of(font, 0, font.size()), 0xB1B0AFBAu);
}

// The PostScript name (name ID 6): at most 63 characters of printable ASCII
// (33 to 126) less [](){}<>/%, from the family's.
TEST(truetype_tables, make_a_postscript_name_of_the_characters_it_may_hold) {
  const std::string long_family(70, 'L');
  const struct {
    // The family given to the font, and the PostScript name it must lead to. Spaces and the barred
    // characters are dropped, a family with nothing left is replaced by "cgfont", and a long one
    // is cut: 54 letters and the 8 characters of "-Regular" make 62, within the limit of 63.
    std::string family, name;
  } cases[] = {{"Tiny", "Tiny-Regular"},
               {"My (PC) 98/%<x>", "MyPC98x-Regular"},
               {"\xE6\x97\xA5\xE6\x9C\xAC", "cgfont-Regular"}, // 日本: no ASCII at all
               {long_family, std::string(54, 'L') + "-Regular"}};
  for (const auto &c : cases) {
    const std::string dumped = dump(tiny_font(c.family), "name");
    const std::string after = "nameID 6\n";
    std::size_t at = dumped.find(after);
    // Stops the test here, because the search below would otherwise start from no position at all.
    ASSERT_NE(at, std::string::npos) << c.family;
    // The blank belongs to the search: without it the record's "stringOffset" line, which comes
    // first, would be found. The 7 steps over "string " to the text itself.
    at = dumped.find("string ", at) + 7;
    const std::string name = dumped.substr(at, dumped.find('\n', at) - at);
    EXPECT_EQ(name, c.name) << c.family;
    EXPECT_LE(name.size(), 63u);
    // Checks the rule itself on each character, apart from the comparison with the expected name.
    for (const char ch : name)
      EXPECT_TRUE(ch >= 33 && ch <= 126 && std::string("[](){}<>/%").find(ch) == std::string::npos)
          << name;
  }
}

} // namespace

// A cell that no character names is reached at a private code point of
// plane 15, which OS/2 has a bit of its own for (90), beside the one for
// everything past the BMP (57).
TEST(truetype_tables, mark_the_private_code_points_of_plane_15_in_os2) {
  const font_glyph cell = glyph_of(U'\U000F2A7E', 8, {{0, 8}});
  const std::string os2 =
      dump(truetype_font({cell}, 2, {"Private", "", ""}, truetype_strike::without), "OS/2");
  const std::size_t from = os2.find("ulUnicodeRange1"), to = os2.find("achVendID");
  // Bit 57 is bit 25 of the second field, 02000000h, and bit 90 is bit 26 of the third, 04000000h.
  // The first field is 0 because the font has no character of Basic Latin.
  EXPECT_EQ(os2.substr(from, to - from), "ulUnicodeRange1 0x00000000\n"
                                         "ulUnicodeRange2 0x02000000\n"
                                         "ulUnicodeRange3 0x04000000\n"
                                         "ulUnicodeRange4 0x00000000\n");
}
