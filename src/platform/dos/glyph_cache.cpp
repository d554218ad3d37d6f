// MS-DOS's glyph cache answers every code: a glyph it does not hold it
// renders straight into the output, in the bytes the output writes (CR LF),
// so that nothing goes over the text again. It keeps the texts of the
// one-byte codes, and of as many of the first two-byte codes printed as fit
// beside the rest of the program in its 64 KiB segment; never those of the
// user-definable rows, whose patterns can change while a program runs.
#include "platform/dos/glyph_cache.h"

#include <cstdint>

#include "font/character_set.h"
#include "platform/dos/glyph_text.h"
#include "platform/font_pattern.h"
#include "platform/glyph_cache.h"
#include "platform/output.h"

namespace {

static_assert(longest_glyph_text <= output_reserve_limit);

// Room for a text and the copy's last word.
constexpr std::size_t slot_size(std::size_t text_size) { return (text_size + 3) / 4 * 4; }

// An 8x8 glyph's text.
constexpr std::size_t narrow_slot_size = slot_size(4 * (8 + 2) + 2);
// A 16x16 glyph's text.
constexpr std::size_t wide_slot_size = slot_size(8 * (16 + 2) + 2);

// The sizes say which texts are held. The texts themselves are not cleared
// as the program starts (dos.ld's .uncleared): each is read only after it
// was written, and clearing them all would cost every run, however short
// its input.
struct narrow_texts {
  std::uint8_t sizes[256]; // 0: not held
};
[[gnu::section(".uncleared")]] char narrow_slots[256][narrow_slot_size];

// The two-byte codes held, found by open addressing: a code's place is its
// hash, or the first place after it that is free or holds it. Twice as many
// places as texts keep the searches short.
constexpr std::size_t wide_places = 256;
static_assert(2 * wide_text_limit <= wide_places);

struct wide_texts {
  std::uint16_t codes[wide_places]; // 0: free
  std::uint8_t texts_of[wide_places];
  std::size_t held;
  std::uint8_t sizes[wide_text_limit];
};
[[gnu::section(".uncleared")]] char wide_slots[wide_text_limit][wide_slot_size];

narrow_texts narrow;
wide_texts wide;

// The hash scatters codes that follow one another (a row's cells), which
// would otherwise fill one run of places that every search then walks.
std::size_t place_of(std::uint16_t code) {
  std::size_t place = (static_cast<std::uint16_t>(code * 40503u) >> 8) % wide_places;
  while (wide.codes[place] && wide.codes[place] != code)
    place = (place + 1) % wide_places;
  return place;
}

// Copies size bytes in words of four, as many as cover them.
char *copy_text(char *out, const char *text, std::size_t size) {
  std::size_t words = (size + 3) / 4;
  const char *from = text;
  char *to = out;
  asm volatile("rep movsl" : "+D"(to), "+S"(from), "+c"(words) : : "memory");
  return out + size;
}

// The record, cleared before each request in words of four (the compiler
// clears it a byte at a time): a code the BIOS does not answer leaves it
// untouched, and gives the glyph of a clear record.
union record_words {
  font_pattern record;
  std::uint32_t words[(sizeof(font_pattern) + 3) / 4];
};

char *render(char *out, std::uint16_t code) {
  record_words clear;
  std::size_t words = sizeof clear.words / 4;
  std::uint32_t *to = clear.words;
  asm volatile("rep stosl" : "+D"(to), "+c"(words) : "a"(0) : "memory");
  read_font_pattern(read_pattern_function, code, &clear.record);
  return put_glyph_text(out, clear.record);
}

} // namespace

char *copy_cached_glyph(char *out, std::uint16_t code) {
  if (code < 256) {
    if (narrow.sizes[code])
      return copy_text(out, narrow_slots[code], narrow.sizes[code]);
    char *const end = render(out, code);
    const auto size = static_cast<std::size_t>(end - out);
    if (size <= narrow_slot_size) {
      copy_text(narrow_slots[code], out, size);
      narrow.sizes[code] = static_cast<std::uint8_t>(size);
    }
    return end;
  }
  const std::size_t place = place_of(code);
  if (wide.codes[place]) {
    const std::size_t text = wide.texts_of[place];
    return copy_text(out, wide_slots[text], wide.sizes[text]);
  }
  char *const end = render(out, code);
  const auto size = static_cast<std::size_t>(end - out);
  if (wide.held < wide_text_limit && size <= wide_slot_size && !is_user_defined(code)) {
    copy_text(wide_slots[wide.held], out, size);
    wide.sizes[wide.held] = static_cast<std::uint8_t>(size);
    wide.codes[place] = code;
    wide.texts_of[place] = static_cast<std::uint8_t>(wide.held++);
  }
  return end;
}

char *copy_cached_glyph_pair(char *out, std::uint16_t first, std::uint16_t second) {
  if (!narrow.sizes[first] || !narrow.sizes[second])
    return nullptr;
  out = copy_text(out, narrow_slots[first], narrow.sizes[first]);
  return copy_text(out, narrow_slots[second], narrow.sizes[second]);
}

// The scanner finds runs of one-byte characters with 16-byte vectors, which
// MS-DOS does without.
char *copy_cached_narrow_glyphs(output_space, const unsigned char *, std::size_t) {
  return nullptr;
}

// The texts are found by the code alone: a Shift_JIS character is converted
// each time.
char *copy_cached_sjis_glyph(char *, std::uint16_t) { return nullptr; }
void cache_sjis_code(std::uint16_t, std::uint16_t) {}

// Every glyph is rendered here: the glyph printer never offers one.
void cache_glyph(std::uint16_t, const char *, std::size_t) {}

void clear_glyph_cache() {
  narrow = {};
  wide = {};
}
