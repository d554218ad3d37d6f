// MS-DOS's glyph cache answers every code: a glyph it does not hold it
// renders straight into the output, in the bytes the output writes (CR LF),
// so that nothing goes over the text again. It keeps the texts of the
// one-byte codes, whose patterns are in the character generator's ROM; the
// patterns of the user-definable rows can change while a program runs, and
// 64 KiB hold the whole program.
#include "platform/glyph_cache.h"

#include "platform/dos/glyph_text.h"
#include "platform/font_pattern.h"

namespace {

// An 8x8 glyph's text, and room for the copy's last word.
constexpr std::size_t narrow_text_size = 4 * (8 + 2) + 2;
constexpr std::size_t narrow_slot_size = (narrow_text_size + 3) / 4 * 4;

struct narrow_texts {
  char texts[256][narrow_slot_size];
  std::uint8_t sizes[256]; // 0: not held
};

narrow_texts narrow;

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
  font_pattern &record = clear.record;
  read_font_pattern(read_pattern_function, code, &record);
  char *const end = put_glyph_text(out, record);
  const auto size = static_cast<std::size_t>(end - out);
  if (code < 256 && size <= narrow_slot_size) {
    copy_text(narrow.texts[code], out, size);
    narrow.sizes[code] = static_cast<std::uint8_t>(size);
  }
  return end;
}

} // namespace

char *copy_cached_glyph(char *out, std::uint16_t code) {
  if (code < 256 && narrow.sizes[code])
    return copy_text(out, narrow.texts[code], narrow.sizes[code]);
  return render(out, code);
}

char *copy_cached_glyph_pair(char *out, std::uint16_t first, std::uint16_t second) {
  if (!narrow.sizes[first] || !narrow.sizes[second])
    return nullptr;
  out = copy_text(out, narrow.texts[first], narrow.sizes[first]);
  return copy_text(out, narrow.texts[second], narrow.sizes[second]);
}

char *copy_cached_sjis_glyph(char *, std::uint16_t) { return nullptr; }

void cache_glyph(std::uint16_t, const char *, std::size_t) {}
void cache_sjis_code(std::uint16_t, std::uint16_t) {}
