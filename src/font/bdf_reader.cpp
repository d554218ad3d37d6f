/*
 * Turns the bytes of a descriptor into lines and runs each line through a state machine that
 * checks it and hands the font on piece by piece. read_bdf_input feeds the bytes already read and
 * then each block to take_lines, which joins lines split between blocks and passes them to
 * parser::take. That sends a line on by the current stage: the end of the header gives the taker
 * its metrics, each ENDCHAR a glyph. The first failure, the parser's or the taker's, ends the
 * reading and is returned as it is. Glyphs may thus have been handed over from a file that is
 * refused later.
 */
#include "font/bdf_reader.h"

#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <unordered_map>

#include "files/open_file.h"
#include "files/read_some.h"

namespace {

// Bounds that no font of character cells comes near: a longer line or a
// larger glyph is a file of another kind.
constexpr std::size_t longest_line = 1 << 16;
// Also bounds offsets, advances and the ascent and descent properties, so a bitmap takes at most
// 128 * 1024 bytes and its size is computed in int without overflow.
constexpr int largest_glyph = 1024;

// The words of a line, taken one at a time.
struct words {
  // A view into the line's text, as are the words returned: they hold only as long as that text
  // does.
  std::string_view rest;
  // An empty result means that no word is left.
  std::string_view next() {
    const std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
      rest = {};
      return {};
    }
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
  }
  // The rest of the line, without the blanks around it.
  std::string_view remainder() {
    // Leaves rest as it is, so a caller can test what follows without taking it.
    const std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos)
      return {};
    const std::size_t end = rest.find_last_not_of(" \t");
    return rest.substr(start, end + 1 - start);
  }
};

// The whole word must be a decimal number: an empty word, a leading '+' or a value too large for
// long is refused. value may be changed even so: "12x" leaves 12 in it and returns false.
bool number_of(std::string_view word, long &value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

// The numbers a keyword takes, each of them; false where one is missing or
// not a number, or the line has more.
bool numbers_of(words &line, std::initializer_list<long *> values) {
  // The values before the one that fails have been stored already, so a caller must not use them
  // after false.
  for (long *value : values)
    if (!number_of(line.next(), *value))
      return false;
  return line.remainder().empty();
}

// A box's width, height and offsets (FONTBOUNDINGBOX's or BBX's); false
// where they are not four numbers or the box is larger than any glyph.
bool box_of(words &line, bdf_box &box) {
  // Checked as long before the narrowing to int; box is left as it was on failure.
  long w, h, x, y;
  if (!numbers_of(line, {&w, &h, &x, &y}) || w < 0 || h < 0 || w > largest_glyph ||
      h > largest_glyph || x < -largest_glyph || x > largest_glyph || y < -largest_glyph ||
      y > largest_glyph)
    return false;
  box = {static_cast<int>(w), static_cast<int>(h), static_cast<int>(x), static_cast<int>(y)};
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// Takes off the outer quotes, then makes one quote of each doubled one: "ab""c" in quotes becomes
// ab"c. A value without outer quotes goes through the same second step.
std::string unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    text += value[i];
    if (value[i] == '"' && i + 1 < value.size() && value[i + 1] == '"')
      ++i;
  }
  return text;
}

failure cr_line_ends(std::size_t line_number) {
  return refusal("line %zu: the lines end in CR alone: only LF and CR LF line ends are taken",
                 line_number);
}

// A line too long to be a BDF font's; where it holds CRs, the file is most
// likely one whose lines end in CR alone, read as one line.
failure line_too_long(std::size_t line_number, std::string_view line) {
  // line may be a whole block that runs on past the line at fault, so only the bytes sure to
  // belong to that line are searched.
  if (line.substr(0, longest_line).find('\r') != std::string_view::npos)
    return cr_line_ends(line_number);
  return refusal("line %zu: a line longer than %zu bytes", line_number, longest_line);
}

// Setting bit 20h folds the case of ASCII letters; digits and '.' have that bit already and stay
// as they are.
bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20))
      return false;
  return true;
}

// A glyph's name as a message shows it: no control characters, not too long.
std::string shown(std::string_view name) {
  // At most 24 bytes and "..." are kept, so a hostile or broken name cannot fill a message.
  std::string text;
  for (const char c : name.substr(0, 24))
    text += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return name.size() > 24 ? text + "..." : text;
}

bool is_one_of(std::string_view keyword, std::initializer_list<std::string_view> keywords) {
  for (const std::string_view k : keywords)
    if (keyword == k)
      return true;
  return false;
}

// The keywords of BDF 2.1 and 2.2 that the reader has no use for, where
// they may stand: they are passed over, and any other is named where a
// missing keyword stops the reading.
bool is_other_header_keyword(std::string_view keyword) {
  // A DWIDTH in the header is passed over too, so it gives the glyphs no default: each needs its
  // own.
  return is_one_of(keyword, {"SIZE", "METRICSSET", "SWIDTH", "DWIDTH", "SWIDTH1", "DWIDTH1",
                             "VVECTOR", "CONTENTVERSION"});
}
bool is_other_glyph_keyword(std::string_view keyword) {
  return is_one_of(keyword, {"SWIDTH", "SWIDTH1", "DWIDTH1", "VVECTOR", "ATTRIBUTES"});
}

// The CHARSET_REGISTRY and CHARSET_ENCODING of the fonts taken, what their
// codes are, the largest, and what a message calls one.
struct registry_name {
  // registry is compared without regard to case, encoding exactly. largest is an upper limit and
  // no more: a JIS code below it need not have both bytes within 21h-7Eh.
  const char *registry, *encoding;
  bdf_encoding codes;
  long largest;
  const char *code_is;
};
constexpr registry_name registries[] = {
    {"ISO10646", "1", bdf_encoding::unicode, 0x10FFFF, "a Unicode code point"},
    {"JISX0208.1978", "0", bdf_encoding::jis_x0208_1978, 0xFFFF, "a JIS X 0208 code"},
    {"JISX0208.1983", "0", bdf_encoding::jis_x0208_1983, 0xFFFF, "a JIS X 0208 code"},
    {"JISX0208.1990", "0", bdf_encoding::jis_x0208_1990, 0xFFFF, "a JIS X 0208 code"},
    {"JISX0201.1976", "0", bdf_encoding::jis_x0201, 0xFF, "a JIS X 0201 code"},
};

// The font read line by line: the header up to CHARS, then the glyphs.
struct parser {
  // Held by reference, so the taker must outlive the parser.
  const bdf_taker &taker;
  // STARTFONT leads from start to header, and STARTPROPERTIES and ENDPROPERTIES to properties and
  // back. CHARS leads to glyphs; each glyph then goes through glyph and bitmap and returns to
  // glyphs at its ENDCHAR, until ENDFONT leads to end.
  enum class stage { start, header, properties, glyphs, glyph, bitmap, end } at = stage::start;
  std::size_t line_number = 0;

  bool has_bounds = false;
  bdf_box bounds{};
  // -1 stands for a property not given; end_of_header then works the value out from bounds.
  long ascent = -1, descent = -1;
  std::string registry{}, encoding{}, font_name{};
  const registry_name *codes = nullptr; // known once the header is read
  long chars = -1, glyphs_read = 0;
  std::size_t properties_line = 0;
  // The first keyword of the header, or of the glyph being read, that is no
  // BDF keyword, and its line.
  std::string unknown{};
  std::size_t unknown_line = 0;

  bdf_read_glyph glyph{};
  bool has_advance = false, has_box = false;
  long rows_read = 0;
  // The line where each code was first met, to find duplicates. Glyphs of code -1 are not entered,
  // so there may be many of them.
  std::unordered_map<long, std::size_t> line_of_code{};

  failure refuse(const char *why) { return refusal("line %zu: %s", line_number, why); }
  failure refuse_glyph(const char *why) {
    return refusal("line %zu: glyph %s: %s", line_number, glyph.name.c_str(), why);
  }
  // A keyword missing where one that is no BDF keyword came instead is most
  // likely that keyword misspelled: the refusal names it.
  failure refuse_missing(const char *why, bool in_glyph) {
    if (unknown.empty())
      return in_glyph ? refuse_glyph(why) : refuse(why);
    // shown() has cut unknown to 27 bytes at most, so it leaves room for the reason.
    char text[128];
    std::snprintf(text, sizeof text, "%s (line %zu has %s, no BDF keyword)", why, unknown_line,
                  unknown.c_str());
    return in_glyph ? refuse_glyph(text) : refuse(text);
  }
  void note_unknown(std::string_view keyword) {
    // Only the first is kept until unknown is cleared, at the end of the header and at each
    // STARTCHAR.
    if (unknown.empty()) {
      unknown = shown(keyword);
      unknown_line = line_number;
    }
  }

  failure take(std::string_view text);
  failure header_line(std::string_view keyword, words &line);
  failure end_of_header();
  failure glyph_line(std::string_view keyword, words &line);
  failure bitmap_row(std::string_view row);
  failure finish();
};

failure parser::take(std::string_view text) {
  // Counted before anything else, so that blank lines and comments count too and messages give the
  // line an editor shows.
  ++line_number;
  if (!text.empty() && text.back() == '\r')
    text.remove_suffix(1);
  words line{text};
  const std::string_view keyword = line.next();
  // Tested before comments are passed over: after ENDFONT even a COMMENT is refused.
  if (at == stage::end) {
    // A DOS editor's end-of-file mark is no more text.
    if (keyword.empty() || text == "\x1A")
      return {};
    return refuse("more after ENDFONT: a BDF file holds one font and nothing after it");
  }
  // In a bitmap an empty line is not skipped but counts as a row: it is the right one for a box of
  // width 0 and is refused for a wider one.
  if (keyword == "COMMENT" || (keyword.empty() && at != stage::bitmap))
    return {};
  switch (at) {
  case stage::start: {
    // The CR of a CR LF end is gone by now, so one still inside the line means that several lines
    // were read as one.
    if (text.find('\r') != std::string_view::npos)
      return cr_line_ends(line_number);
    const std::string_view version = line.next();
    if (keyword != "STARTFONT")
      return refuse("not a BDF font (it begins with no STARTFONT)");
    if (version.size() < 2 || version.substr(0, 2) != "2.")
      return refuse("a BDF font of a version other than 2.x");
    at = stage::header;
    return {};
  }
  case stage::header:
  case stage::properties: return header_line(keyword, line);
  case stage::glyphs:
    if (keyword == "ENDFONT") {
      // The count can be checked only here, when the taker has had every glyph; the taker should
      // rely on them only once the reading has succeeded.
      if (glyphs_read != chars)
        return refusal("line %zu: ENDFONT after %ld glyph%s where CHARS says %ld", line_number,
                       glyphs_read, glyphs_read == 1 ? "" : "s", chars);
      at = stage::end;
      return {};
    }
    if (keyword != "STARTCHAR")
      return refuse("a glyph begins with no STARTCHAR");
    // Resets every field: a glyph without an ENCODING keeps code -1, and no box or dots of the
    // glyph before remain.
    glyph = {shown(line.remainder()), line_number};
    has_advance = has_box = false;
    unknown.clear();
    at = stage::glyph;
    return {};
  case stage::glyph: return glyph_line(keyword, line);
  case stage::bitmap:
    if (keyword == "ENDCHAR") {
      // Only too few rows can be found here, as bitmap_row refuses one too many.
      if (rows_read != glyph.box.height)
        return refuse_glyph("its bitmap has fewer rows than its BBX says");
      ++glyphs_read;
      // The next STARTCHAR overwrites glyph, so a taker that needs it after the call must copy it.
      at = stage::glyphs;
      return taker.glyph(glyph);
    }
    // A row is a single word of digits; blanks within it are refused.
    if (!line.remainder().empty())
      return refuse_glyph("a bitmap row is not hex digits");
    return bitmap_row(keyword);
  case stage::end: return {};
  }
  return {};
}

failure parser::header_line(std::string_view keyword, words &line) {
  if (at == stage::properties) {
    if (keyword == "ENDPROPERTIES") {
      at = stage::header;
    } else if (keyword == "CHARS" || keyword == "STARTCHAR" || keyword == "ENDFONT") {
      // Without this, a missing ENDPROPERTIES would let the glyphs be passed over as unknown
      // properties. keyword is a view with no ending null, hence the length given to %.*s.
      return refusal("line %zu: %.*s among the properties: the STARTPROPERTIES of line %zu has no "
                     "ENDPROPERTIES",
                     line_number, static_cast<int>(keyword.size()), keyword.data(),
                     properties_line);
    } else if (keyword == "FONT_ASCENT" || keyword == "FONT_DESCENT") {
      // numbers_of stores straight into the member chosen here.
      long &value = keyword == "FONT_ASCENT" ? ascent : descent;
      if (!numbers_of(line, {&value}) || value < 0 || value > largest_glyph)
        return refuse("FONT_ASCENT and FONT_DESCENT are numbers of dots");
    } else if (keyword == "CHARSET_REGISTRY") {
      registry = unquoted(line.remainder());
    } else if (keyword == "CHARSET_ENCODING") {
      encoding = unquoted(line.remainder());
    }
    return {};
  }
  if (keyword == "FONT") {
    font_name = line.remainder();
  } else if (keyword == "FONTBOUNDINGBOX") {
    if (!box_of(line, bounds))
      return refuse("FONTBOUNDINGBOX is not the four numbers of a box");
    has_bounds = true;
  } else if (keyword == "STARTPROPERTIES") {
    // The count after STARTPROPERTIES is not looked at; the block lasts until ENDPROPERTIES.
    at = stage::properties;
    properties_line = line_number;
  } else if (keyword == "CHARS") {
    if (!numbers_of(line, {&chars}) || chars < 0)
      return refuse("CHARS is not a count");
    // CHARS closes the header, so the box and the properties must have come before it.
    return end_of_header();
  } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
    return refuse_missing("the glyphs begin with no CHARS", false);
  } else if (!is_other_header_keyword(keyword)) {
    note_unknown(keyword);
  }
  return {};
}

// Where the font gives no registry, its XLFD name's last two fields do.
void registry_from_name(const std::string &name, std::string &registry, std::string &encoding) {
  // A name ending in "-80-ISO10646-1" gives "ISO10646" and "1". With fewer than two hyphens both
  // strings are left as they are; the test for a last hyphen at 0 keeps last - 1 from wrapping
  // round.
  const std::size_t last = name.rfind('-');
  if (last == std::string::npos || last == 0)
    return;
  const std::size_t before = name.rfind('-', last - 1);
  if (before == std::string::npos)
    return;
  registry = name.substr(before + 1, last - before - 1);
  encoding = name.substr(last + 1);
}

// Settles what the glyphs depend on, the code set and the metrics, and passes the metrics on
// before any glyph is read.
failure parser::end_of_header() {
  if (!has_bounds)
    return refuse_missing("the glyphs begin before the font's FONTBOUNDINGBOX", false);
  // The name's encoding then replaces one that CHARSET_ENCODING gave alone, so that both come from
  // the same place.
  if (registry.empty())
    registry_from_name(font_name, registry, encoding);
  const registry_name *known = nullptr;
  for (const registry_name &r : registries)
    if (same_letters(registry, r.registry) && encoding == r.encoding)
      known = &r;
  if (!known)
    return refusal("line %zu: a font of %s-%s: only Unicode (ISO10646-1) and JIS "
                   "(JISX0208.1978, .1983 or .1990-0, JISX0201.1976-0) fonts are taken",
                   line_number, registry.empty() ? "no registry" : shown(registry).c_str(),
                   shown(encoding).c_str());
  codes = known;
  // Each is filled in by itself: a box 16 high with y = -2 gives ascent 14 and descent 2. A box
  // wholly above the baseline gives a negative descent, y = 3 giving -3.
  if (ascent < 0)
    ascent = bounds.height + bounds.y;
  if (descent < 0)
    descent = -bounds.y;
  at = stage::glyphs;
  unknown.clear();
  return taker.metrics({static_cast<int>(ascent), static_cast<int>(descent), codes->codes});
}

// Reads the lines between STARTCHAR and BITMAP, in whatever order they come; codes is set by then,
// since only end_of_header leads to the glyphs.
failure parser::glyph_line(std::string_view keyword, words &line) {
  if (keyword == "ENCODING") {
    // A second number is allowed, as in "ENCODING -1 65", but only checked: the code is the first,
    // here -1.
    long code, other;
    const std::string_view first = line.next(), second = line.next();
    if (!number_of(first, code) || (!second.empty() && !number_of(second, other)) ||
        !line.remainder().empty() || code < -1 || code > codes->largest) {
      char why[64];
      std::snprintf(why, sizeof why, "ENCODING is not %s or -1", codes->code_is);
      return refuse_glyph(why);
    }
    glyph.code = code;
    if (code >= 0) {
      // emplace leaves an entry that is there already alone, so seen gives the line of the first
      // use. The same ENCODING twice within one glyph is refused as well.
      const auto [seen, fresh] = line_of_code.emplace(code, line_number);
      if (!fresh)
        return refusal(codes->codes == bdf_encoding::unicode
                           ? "line %zu: glyph %s: U+%04lX again (first at line %zu)"
                           : "line %zu: glyph %s: code %04lXh again (first at line %zu)",
                       line_number, glyph.name.c_str(), code, seen->second);
    }
  } else if (keyword == "DWIDTH") {
    // The vertical advance must be a number but is not used.
    long x, y;
    if (!numbers_of(line, {&x, &y}) || x < 0 || x > largest_glyph)
      return refuse_glyph("DWIDTH is not an advance in dots");
    glyph.advance = static_cast<int>(x);
    has_advance = true;
  } else if (keyword == "BBX") {
    if (!box_of(line, glyph.box))
      return refuse_glyph("BBX is not the four numbers of a box");
    has_box = true;
  } else if (keyword == "BITMAP") {
    // The box is needed to size the bitmap, and the advance must be known before the glyph is
    // handed over. ENCODING is not asked for.
    if (!has_box || !has_advance)
      return refuse_missing("BITMAP comes before its DWIDTH and BBX", true);
    // Zeroed because bitmap_row only ORs digits in. A box of 12 by 16 takes (12 + 7) / 8 = 2 bytes
    // a row, 32 in all.
    glyph.bitmap.assign(static_cast<std::size_t>((glyph.box.width + 7) / 8 * glyph.box.height), 0);
    rows_read = 0;
    at = stage::bitmap;
  } else if (keyword == "ENDCHAR" || keyword == "STARTCHAR" || keyword == "ENDFONT") {
    return refuse_missing("the glyph has no BITMAP", true);
  } else if (!is_other_glyph_keyword(keyword)) {
    note_unknown(keyword);
  }
  return {};
}

failure parser::bitmap_row(std::string_view row) {
  const auto row_bytes = static_cast<std::size_t>((glyph.box.width + 7) / 8);
  // Tested first, as it keeps the writes below within the bitmap.
  if (rows_read == glyph.box.height)
    return refuse_glyph("its bitmap has more rows than its BBX says, or no ENDCHAR");
  // More digits than needed are let through here, in pairs, provided they turn out to be zero
  // below.
  if (row.size() % 2 != 0 || row.size() < 2 * row_bytes)
    return refuse_glyph("a bitmap row is not two hex digits for each 8 dots of its BBX");
  // Digit i covers the dots 4 * i to 4 * i + 3, leftmost in its highest bit. At width 12 "FFF0" is
  // taken, while "FFF8" is refused: its last digit sets dot 12.
  for (std::size_t i = 0; i < row.size(); ++i) {
    const int digit = hex_digit(row[i]);
    if (digit < 0)
      return refuse_glyph("a bitmap row is not hex digits");
    // Where a row's bits reach past the box's width, they must be blank.
    for (int bit = 0; bit < 4; ++bit)
      if (digit >> (3 - bit) & 1 && static_cast<long>(4 * i) + bit >= glyph.box.width)
        return refuse_glyph("a bitmap row has dots past its BBX's width");
    // Digits beyond the stored bytes have just been found to be 0 and are dropped. An even i is
    // the high half of its byte, so digit 2 goes to the top of byte 1.
    if (i / 2 < row_bytes)
      glyph.bitmap[static_cast<std::size_t>(rows_read) * row_bytes + i / 2] |=
          static_cast<std::uint8_t>(digit << (i % 2 ? 0 : 4));
  }
  ++rows_read;
  return {};
}

// Called once after the last line; only a font that reached ENDFONT succeeds.
failure parser::finish() {
  if (at == stage::end)
    return {};
  // The fault is put on the line after the last one, where the missing text would stand.
  ++line_number;
  // A file of nothing but blank lines and comments ends here too.
  if (at == stage::start)
    return refuse("not a BDF font (it is empty)");
  if (at == stage::properties)
    return refusal("line %zu: the font ends among its properties: the STARTPROPERTIES of line "
                   "%zu has no ENDPROPERTIES",
                   line_number, properties_line);
  return refuse("the font ends before its ENDFONT");
}

// Takes the whole lines of chunk; held keeps the start of a line that goes
// on past it.
failure take_lines(parser &p, std::string &held, std::string_view chunk) {
  // Each turn handles one line and cuts it and its '\n' off the chunk, until no '\n' is left.
  for (std::size_t end; (end = chunk.find('\n')) != std::string_view::npos;) {
    failure failed;
    // A line wholly within the chunk is parsed in place, without a copy. take has not counted it
    // yet, hence line_number + 1 in the refusal.
    if (held.empty()) {
      failed = end > longest_line ? line_too_long(p.line_number + 1, chunk)
                                  : p.take(chunk.substr(0, end));
    } else {
      held.append(chunk.substr(0, end));
      failed = held.size() > longest_line ? line_too_long(p.line_number + 1, held) : p.take(held);
      // Cleared only after take, which works on views into held.
      held.clear();
    }
    if (failed)
      return failed;
    chunk.remove_prefix(end + 1);
  }
  // What is left has no '\n' yet and waits for the next chunk. The test that follows stops a file
  // without line ends early, instead of gathering it whole in memory.
  held.append(chunk);
  if (held.size() > longest_line)
    return line_too_long(p.line_number + 1, held);
  return {};
}

// The end of the file, after a last line that no newline ends.
failure take_end(parser &p, const std::string &held) {
  // A file that ends in '\n' leaves held empty; taking it then would count a line that is not
  // there.
  if (!held.empty())
    if (const failure failed = p.take(held))
      return failed;
  return p.finish();
}

} // namespace

// The bytes of head go through the same path as those read later, so head may end in the middle of
// a line. fd is left open for the caller to close.
failure read_bdf_input(int fd, std::string_view head, const bdf_taker &taker) {
  parser p{taker};
  std::string held;
  if (const failure failed = take_lines(p, held, head))
    return failed;
  std::vector<char> buffer(1 << 16);
  std::size_t count;
  for (;;) {
    if (const failure failed = read_some(fd, buffer.data(), buffer.size(), count))
      return failed;
    // A count of 0 is taken as the end of the file.
    if (count == 0)
      return take_end(p, held);
    if (const failure failed = take_lines(p, held, {buffer.data(), count}))
      return failed;
  }
}

failure read_bdf_file(const char *name, const bdf_taker &taker) {
  int fd;
  if (const failure failed = open_file(name, O_RDONLY, fd))
    return failed;
  // The result is kept so that the descriptor is closed whether the reading succeeded or not.
  const failure failed = read_bdf_input(fd, {}, taker);
  ::close(fd);
  return failed;
}
