#include "platform/glyph_cache.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/host/glyph_cache.h"
#include "platform/output.h"
#include "platform/wide_moves.h"

namespace {

// A text is copied in whole pieces of 32 bytes, one move each where the
// processor has 32-byte moves (wide_moves.h), two elsewhere; the bytes past
// its end that the last piece carries land where the next glyph goes.
constexpr std::size_t piece = 32;
constexpr std::size_t round_up(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

// The longest text cached, in whole pieces; every glyph fits (16 rows of 8
// digits, the longest, take 145 bytes).
constexpr std::size_t longest_cached = 160;
static_assert(longest_cached <= output_reserve_limit && longest_cached % piece == 0);

// The texts, one after another, each at a 16-byte boundary, and those of
// 16x16 glyphs at a 32-byte one (below): a copy reads at most longest_cached
// bytes from a text's start, which stays within the array, as no text takes
// more with its padding. Only the pages that hold texts are ever touched, so
// that memory grows with the distinct glyphs printed. The first 32 bytes
// hold no text, so that no text starts at 0.
constexpr std::size_t text_alignment = 16;
constexpr std::size_t wide_alignment = 32;
constexpr std::size_t wide_text = 8 * (16 + 1) + 1; // 16x16: 8 rows of 16 digits
alignas(64) char texts[2 * wide_alignment + glyph_cache_limit * longest_cached];
std::size_t texts_used = wide_alignment;
std::size_t texts_cached = 0;
static_assert(round_up(wide_text, text_alignment) + wide_alignment - text_alignment <=
              longest_cached);

// A cached text: its offset in texts in the low 24 bits, its size above them;
// 0 for none (no text is empty). One load gives the copy all it needs.
using place = std::uint32_t;
constexpr unsigned size_shift = 24;
constexpr place offset_mask = (place{1} << size_shift) - 1;
static_assert(sizeof texts <= offset_mask && longest_cached < (place{1} << (32 - size_shift)));

const char *text_at(place where) { return texts + (where & offset_mask); }
std::size_t size_of(place where) { return where >> size_shift; }

// The place of each code's text.
place places[65536];

// By the two bytes of a Shift_JIS character, where the text of the code
// they convert to starts, in units of wide_alignment, where that text is
// 16x16; 0 for none. Two bytes per entry, and no size to take apart: the
// commonest two-byte text is copied in the fewest steps.
std::uint16_t sjis_units[65536];
static_assert(sizeof texts / wide_alignment <= 0xFFFF);

// The 8x8 texts of one-byte characters again, each in a slot of its own
// found by the byte. Every glyph of a run of them has the same size, so
// each one's place in the output is known without the one before it, and
// one test after the run covers them all. A slot is copied as one piece and
// 16 bytes more, 48 bytes for its 37.
constexpr std::size_t narrow_text = 4 * (8 + 1) + 1; // 8x8: 4 rows of 8 digits
constexpr std::size_t narrow_copy = piece + 16;
static_assert(narrow_copy >= narrow_text && narrow_copy - narrow_text <= output_reserve_limit);
alignas(64) char narrow_texts[256][64];

constexpr std::array<bool, 256> none_cached() {
  std::array<bool, 256> table{};
  table.fill(true);
  return table;
}
alignas(64) std::array<bool, 256> narrow_missing = none_cached();
static_assert(sizeof(bool) == 1);

// The places of the cached texts, found by their bytes: codes with the same
// glyph share one text (every code outside the character sets prints the
// same blank cell). Open addressing, never fuller than three quarters.
constexpr std::size_t slot_count = 16 * 1024;
static_assert(glyph_cache_limit * 4 <= slot_count * 3);
place slots[slot_count];

// Eight bytes at a time, each word multiplied in; the high half, where every
// bit of the words below has reached, is the hash.
std::uint32_t hash_of(const char *text, std::size_t size) {
  constexpr std::uint64_t factor = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = size;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + at, sizeof word);
    hash = (hash ^ word) * factor;
  }
  for (; at < size; ++at)
    hash = (hash ^ static_cast<unsigned char>(text[at])) * factor;
  return static_cast<std::uint32_t>(hash >> 32);
}

// Where every page of memory may be a huge one, the first text would take
// 2 MiB: the texts ask for small pages, once, before the first is cached.
void ask_for_small_pages() {
  static bool asked = false;
  if (asked)
    return;
  asked = true;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<std::uintptr_t>(texts) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(texts) + sizeof texts) / page * page;
  ::madvise(reinterpret_cast<void *>(first), end - first, MADV_NOHUGEPAGE);
}

// A piece is one load and one store of a 32-byte vector: GCC makes a
// memcpy() of 32 bytes two 16-byte moves even where 32-byte ones are there.
typedef char piece_bytes __attribute__((vector_size(piece), aligned(1), may_alias));

void copy_pieces(char *to, const char *from, std::size_t begin, std::size_t end) {
  for (std::size_t at = begin; at < end; at += piece)
    *reinterpret_cast<piece_bytes *>(to + at) = *reinterpret_cast<const piece_bytes *>(from + at);
}

// The bytes a copy moves, in tiers of the sizes the character generator
// gives: 37 bytes (8x8), 73 (8x16) and 137 (16x16); the last tier covers any
// text cached.
constexpr std::size_t copy_8x8 = round_up(37, piece), copy_8x16 = round_up(73, piece),
                      copy_16x16 = round_up(wide_text, piece);
static_assert(copy_16x16 == longest_cached);

// Where the processor spreads packed digits out again (wide_moves.h), a
// 16x16 glyph's text is kept only as its digits packed, 48 bytes for the
// 137 of its text: for the thousands of distinct kanji of a text, the texts
// would outgrow the processor's cache. Codes with the same glyph share
// them, found as the texts are (slots).
//
// The packed digits are made for putting the text together again with two
// byte-wise multishifts, one for each of its first two 64-byte parts. The
// first 32 bytes, four 64-bit words, go into both halves of a vector; each
// word holds, 16 bits each, the two bits of eight bytes of the text for
// four of the parts' 64-bit lanes: word w for lanes w and w + 4 of each
// part. A multishift takes each byte's two bits into a byte of its own,
// with bits above them; a mask keeps the two, and the digit '0' or the
// newline is put in (a newline's two bits are kept but masked out). The
// text's last 9 bytes are kept as they are, in the last 16.
constexpr std::size_t packed_lanes_size = 32, packed_tail_size = 16;
constexpr std::size_t lanes_of_text = 2 * 64;
static_assert(lanes_of_text + packed_tail_size >= wide_text);
struct packed_text {
  std::uint8_t lanes[packed_lanes_size];
  std::uint8_t tail[packed_tail_size];
};
// Kept apart, each part at its own alignment, with no padding between.
alignas(64) std::uint8_t packed_lanes[glyph_cache_limit + 1][packed_lanes_size];
alignas(64) std::uint8_t packed_tails[glyph_cache_limit + 1][packed_tail_size];
std::uint16_t packed_count = 0;
std::uint16_t packed_of_code[65536]; // 0: none
std::uint16_t packed_slots[slot_count];
static_assert(glyph_cache_limit <= 0xFFFF);

// The field of part and lane (its 8 bytes of text): its word, and its
// place among the word's four fields.
constexpr std::size_t word_of(std::size_t lane) { return lane % 4; }
constexpr std::size_t field_of(std::size_t part, std::size_t lane) { return 2 * part + lane / 4; }

// With packed texts (vector_digits_at_hand), sjis_units holds their places
// (scaled, below), found by the two bytes as they lie in memory.
std::size_t bytes_in_memory(std::uint16_t sjis) {
  return std::endian::native == std::endian::little
             ? std::size_t{std::uint16_t(sjis << 8 | sjis >> 8)}
             : std::size_t{sjis};
}

#if CGDOTS_VECTOR_DIGITS_BUILT
CGDOTS_VECTOR_DIGITS packed_text pack_text(const char *text) {
  packed_text packed{};
  std::uint64_t words[4] = {};
  for (std::size_t part = 0; part < 2; ++part) {
    for (std::size_t lane = 0; lane < 8; ++lane) {
      std::uint64_t bytes;
      std::memcpy(&bytes, text + 64 * part + 8 * lane, sizeof bytes);
      constexpr std::uint64_t two_bits = 0x0303030303030303;
      words[word_of(lane)] |= _pext_u64(bytes, two_bits) << 16 * field_of(part, lane);
    }
  }
  std::memcpy(packed.lanes, words, sizeof words);
  std::memcpy(packed.tail, text + lanes_of_text, wide_text - lanes_of_text);
  return packed;
}
#else
packed_text pack_text(const char *) { return {}; }
#endif

bool is_packed_text(std::size_t index, const packed_text &packed) {
  return std::memcmp(packed_lanes[index], packed.lanes, packed_lanes_size) == 0 &&
         std::memcmp(packed_tails[index], packed.tail, packed_tail_size) == 0;
}

void cache_packed_text(std::uint16_t code, const char *text) {
  if (packed_of_code[code] != 0)
    return;
  const packed_text packed = pack_text(text);
  const auto lanes = reinterpret_cast<const char *>(packed.lanes);
  const auto tail = reinterpret_cast<const char *>(packed.tail);
  std::size_t slot =
      (hash_of(lanes, packed_lanes_size) ^ hash_of(tail, packed_tail_size)) % slot_count;
  for (; packed_slots[slot] != 0; slot = (slot + 1) % slot_count) {
    if (is_packed_text(packed_slots[slot], packed)) {
      packed_of_code[code] = packed_slots[slot];
      return;
    }
  }
  if (packed_count == glyph_cache_limit)
    return;
  packed_of_code[code] = packed_slots[slot] = ++packed_count;
  std::memcpy(packed_lanes[packed_count], packed.lanes, packed_lanes_size);
  std::memcpy(packed_tails[packed_count], packed.tail, packed_tail_size);
}

#if CGDOTS_VECTOR_DIGITS_BUILT
struct unpacking {
  alignas(64) std::uint8_t shifts[2][64]; // each byte's bits
  alignas(64) std::uint8_t kept[2][64];   // 3 for a digit, 0 for a newline
  alignas(64) std::uint8_t put[2][64];    // '0' or the newline
};

constexpr unpacking make_unpacking() {
  unpacking table{};
  for (std::size_t part = 0; part < 2; ++part) {
    for (std::size_t at = 0; at < 64; ++at) {
      const std::size_t lane = at / 8, byte = at % 8;
      const bool newline = (64 * part + at) % 17 == 16;
      table.shifts[part][at] = static_cast<std::uint8_t>(16 * field_of(part, lane) + 2 * byte);
      table.kept[part][at] = newline ? 0 : 3;
      table.put[part][at] = newline ? '\n' : '0';
    }
  }
  return table;
}

constexpr unpacking unpack = make_unpacking();
#endif

} // namespace

#if CGDOTS_VECTOR_DIGITS_BUILT
// A 16x16 glyph printed by its code, when its packed digits are all the
// cache keeps of it.
[[gnu::noinline]] CGDOTS_VECTOR_DIGITS char *unpack_cached_glyph(char *out, std::uint16_t code);
#endif

char *copy_cached_glyph(char *out, std::uint16_t code) {
  const place where = places[std::size_t{code}];
  if (where == 0) {
#if CGDOTS_VECTOR_DIGITS_BUILT
    if (vector_digits_at_hand)
      return unpack_cached_glyph(out, code);
#endif
    return nullptr;
  }
  const char *const text = text_at(where);
  const std::size_t size = size_of(where);
  copy_pieces(out, text, 0, copy_8x8);
  if (size > copy_8x8) {
    copy_pieces(out, text, copy_8x8, copy_8x16);
    if (size > copy_8x16)
      copy_pieces(out, text, copy_8x16, copy_16x16);
  }
  return out + size;
}

char *copy_cached_sjis_glyph(char *out, std::uint16_t sjis) {
  const std::size_t unit = sjis_units[std::size_t{sjis}];
  if (unit == 0)
    return nullptr;
  copy_pieces(out, texts + unit * wide_alignment, 0, copy_16x16);
  return out + wide_text;
}

#if CGDOTS_VECTOR_DIGITS_BUILT
namespace {

// The vectors of unpacking, loaded once for a window of glyphs.
struct unpacker {
  __m512i shifts[2], kept[2], put[2];
};

CGDOTS_VECTOR_DIGITS inline unpacker load_unpacker() {
  unpacker vectors;
  for (std::size_t part = 0; part < 2; ++part) {
    vectors.shifts[part] = _mm512_load_si512(unpack.shifts[part]);
    vectors.kept[part] = _mm512_load_si512(unpack.kept[part]);
    vectors.put[part] = _mm512_load_si512(unpack.put[part]);
  }
  return vectors;
}

// Writes the text packed at a place, to the byte. The place comes
// as its index times 4: in units of the tails' 16 bytes and of the lanes'
// 32, that takes both to the processor's scaled addresses with no
// multiplication.
constexpr std::size_t place_scale = 4;
static_assert((glyph_cache_limit + 1) * place_scale <= 0xFFFF);
constexpr __mmask16 tail_bytes = (1u << (wide_text - lanes_of_text)) - 1;

CGDOTS_VECTOR_DIGITS inline void put_unpacked(char *out, const unpacker &vectors,
                                              std::size_t scaled) {
  const __m512i lanes = _mm512_broadcast_i64x4(_mm256_load_si256(reinterpret_cast<const __m256i *>(
      &packed_lanes[0][0] + scaled * (packed_lanes_size / place_scale))));
  constexpr int masked_and_put = 0xEA; // (a & b) | c
  for (std::size_t part = 0; part < 2; ++part)
    _mm512_storeu_si512(
        out + 64 * part,
        _mm512_ternarylogic_epi32(_mm512_multishift_epi64_epi8(vectors.shifts[part], lanes),
                                  vectors.kept[part], vectors.put[part], masked_and_put));
  _mm_mask_storeu_epi8(out + lanes_of_text, tail_bytes,
                       _mm_load_si128(reinterpret_cast<const __m128i *>(
                           &packed_tails[0][0] + scaled * (packed_tail_size / place_scale))));
}

} // namespace

char *unpack_cached_glyph(char *out, std::uint16_t code) {
  const std::size_t packed = packed_of_code[code];
  if (packed == 0)
    return nullptr;
  put_unpacked(out, load_unpacker(), packed * place_scale);
  return out + wide_text;
}

CGDOTS_VECTOR_DIGITS char *unpack_cached_sjis_glyph(char *out, std::uint16_t sjis) {
  const std::size_t packed = sjis_units[bytes_in_memory(sjis)];
  if (packed == 0)
    return nullptr;
  put_unpacked(out, load_unpacker(), packed);
  return out + wide_text;
}

// The 8x8 texts of the one-byte characters of a window, where singles has
// a bit for each, to their places from out. Each is copied with its slot's
// 64 bytes, which reach into the glyphs after it: those of the window's
// pairs go in afterwards, and of the next one-byte characters, in turn.
// Stops at the first whose text is not cached, and returns its place in
// the window; returns 64 where all are copied.
CGDOTS_VECTOR_DIGITS inline unsigned copy_narrow_glyphs_to(char *out, const unsigned char *bytes,
                                                           std::uint64_t singles) {
  constexpr std::size_t per_pair = wide_text - 2 * narrow_text;
  std::size_t twice_less = 0;
  for (std::uint64_t left = singles; left; left &= left - 1, twice_less += per_pair) {
    const auto at = static_cast<unsigned>(__builtin_ctzll(left));
    const unsigned char code = bytes[at];
    if (narrow_missing[code]) [[unlikely]]
      return at;
    _mm512_storeu_si512(out + (wide_text * at - twice_less) / 2,
                        _mm512_load_si512(narrow_texts[code]));
  }
  return 64;
}

// A bit for each of the 64 bytes from bytes whose 8x8 text is not cached,
// looked up in narrow_missing 128 entries at a time.
CGDOTS_VECTOR_DIGITS inline std::uint64_t uncached_narrow_texts(const unsigned char *bytes) {
  const __m512i codes = _mm512_loadu_si512(bytes);
  const auto table = reinterpret_cast<const __m512i *>(narrow_missing.data());
  const __m512i low = _mm512_permutex2var_epi8(table[0], codes, table[1]);
  const __m512i high = _mm512_permutex2var_epi8(table[2], codes, table[3]);
  const __m512i missing = _mm512_mask_blend_epi8(_mm512_movepi8_mask(codes), low, high);
  return _mm512_test_epi8_mask(missing, missing);
}

// The one-byte characters' glyphs go first, each reaching into the glyph
// after it, then the two-byte characters', each to the byte.
CGDOTS_VECTOR_DIGITS char *copy_cached_glyph_window(output_space space, const unsigned char *bytes,
                                                    std::uint64_t starts, std::uint64_t pairs,
                                                    std::size_t &stop) {
  // A pair at the window's last byte ends past it.
  stop = 64 + (pairs >> 63);
  constexpr std::size_t wider = wide_text - narrow_text;
  std::size_t size = narrow_text * static_cast<std::size_t>(__builtin_popcountll(starts)) +
                     wider * static_cast<std::size_t>(__builtin_popcountll(pairs));
  // Like any piece, a glyph may begin anywhere before the space's end: where
  // the window's do not all, those that do are copied.
  const auto room = static_cast<std::size_t>(space.end - space.next);
  if (size > room) [[unlikely]] {
    size = 0;
    for (std::uint64_t left = starts; left; left &= left - 1) {
      const auto at = static_cast<unsigned>(__builtin_ctzll(left));
      if (size >= room) {
        starts = _bzhi_u64(starts, at);
        pairs = _bzhi_u64(pairs, at);
        stop = at;
        break;
      }
      size += (pairs >> at & 1) ? wide_text : narrow_text;
    }
  }
  char *const out = space.next;
  // A whole window of one-byte characters (ASCII text), whose every
  // glyph's place is known without counting.
  if (pairs == 0 && starts == ~std::uint64_t{0} && uncached_narrow_texts(bytes) == 0) {
    // Each text's address, worked out eight at a time with vectors.
    alignas(64) const char *text_of[64];
    const __m512i base = _mm512_set1_epi64(reinterpret_cast<std::intptr_t>(narrow_texts));
    for (std::size_t at = 0; at < 64; at += 8) {
      const __m128i eight_codes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(bytes + at));
      const __m512i offsets = _mm512_slli_epi64(_mm512_cvtepu8_epi64(eight_codes), 6);
      _mm512_store_si512(text_of + at, _mm512_add_epi64(base, offsets));
    }
#pragma GCC unroll 64
    for (std::size_t at = 0; at < 64; ++at)
      _mm512_storeu_si512(out + at * narrow_text, _mm512_load_si512(text_of[at]));
    return out + size;
  }
  // A window begins with a character, so that its bytes before the i-th
  // pair, at byte b, are i pairs and b - 2i one-byte characters: the pair's
  // glyph begins 37 * (b - i) + 137 * i = 37 * b + 63 * i bytes on. Those
  // before the j-th one-byte character, at byte b, are j one-byte ones and
  // (b - j) / 2 pairs: its glyph begins (137 * b - 63 * j) / 2 bytes on.
  if (const unsigned missing = copy_narrow_glyphs_to(out, bytes, starts & ~pairs); missing != 64)
      [[unlikely]] {
    // The characters before a one-byte one whose text is not cached.
    std::size_t before;
    char *const end = copy_cached_glyph_window(space, bytes, _bzhi_u64(starts, missing),
                                               _bzhi_u64(pairs, missing), before);
    stop = std::min<std::size_t>(before, missing);
    return end;
  }
  const unpacker vectors = load_unpacker();
  constexpr std::size_t per_pair = wide_text - 2 * narrow_text;
  char *to_pair = out;
  for (std::uint64_t left = pairs; left; left &= left - 1, to_pair += per_pair) {
    const auto at = static_cast<std::size_t>(__builtin_ctzll(left));
    std::uint16_t pair;
    std::memcpy(&pair, bytes + at, sizeof pair);
    const std::size_t packed = sjis_units[pair];
    if (packed == 0) [[unlikely]] {
      // The characters before this one, whose text is not cached.
      stop = at;
      return to_pair + narrow_text * at;
    }
    put_unpacked(to_pair + narrow_text * at, vectors, packed);
  }
  return out + size;
}
#endif

void cache_sjis_code(std::uint16_t sjis, std::uint16_t code) {
  if (vector_digits_at_hand) {
    sjis_units[bytes_in_memory(sjis)] =
        static_cast<std::uint16_t>(packed_of_code[code] * place_scale);
    return;
  }
  const place where = places[code];
  if (size_of(where) == wide_text)
    sjis_units[sjis] = static_cast<std::uint16_t>((where & offset_mask) / wide_alignment);
}

char *copy_cached_narrow_glyphs(output_space space, const unsigned char *bytes, std::size_t count) {
  // Each glyph begins before the space's end, so that what its copy writes
  // past its text stays within the reservation.
  if (count * narrow_text >= static_cast<std::size_t>(space.end - space.next))
    return nullptr;
  typedef char rest_bytes __attribute__((vector_size(narrow_copy - piece), aligned(1), may_alias));
  char *const out = space.next;
  bool missing = false;
  for (std::size_t at = 0; at < count; ++at) {
    const char *const text = narrow_texts[bytes[at]];
    char *const to = out + at * narrow_text;
    copy_pieces(to, text, 0, piece);
    *reinterpret_cast<rest_bytes *>(to + piece) =
        *reinterpret_cast<const rest_bytes *>(text + piece);
    missing |= narrow_missing[bytes[at]];
  }
  return missing ? nullptr : out + count * narrow_text;
}

// Two 8x8 texts take at most 2 * copy_8x8 bytes from out, within the room
// of one reservation.
static_assert(2 * copy_8x8 <= output_reserve_limit);

char *copy_cached_glyph_pair(char *out, std::uint16_t first, std::uint16_t second) {
  const place one = places[std::size_t{first}], two = places[std::size_t{second}];
  // Subtracting one leaves a cached place's size as it is (no offset is 0)
  // and turns an empty place into a size larger than any, so that one
  // comparison turns away both a text not cached and a long one. The two
  // sizes OR-ed together are at least the larger of them.
  if (((one - 1) | (two - 1)) >> size_shift > copy_8x8)
    return nullptr;
  copy_pieces(out, text_at(one), 0, copy_8x8);
  char *const next = out + size_of(one);
  copy_pieces(next, text_at(two), 0, copy_8x8);
  return next + size_of(two);
}

void cache_glyph(std::uint16_t code, const char *text, std::size_t size) {
  if (code < 256 && size == narrow_text) {
    std::memcpy(narrow_texts[code], text, size);
    narrow_missing[code] = false;
  }
  if (vector_digits_at_hand && size == wide_text) {
    cache_packed_text(code, text);
    return;
  }
  if (size == 0 || size > longest_cached || places[code] != 0)
    return;
  std::size_t slot = hash_of(text, size) % slot_count;
  for (; slots[slot] != 0; slot = (slot + 1) % slot_count) {
    const place cached = slots[slot];
    if (size_of(cached) == size && std::memcmp(text_at(cached), text, size) == 0) {
      places[code] = cached;
      return;
    }
  }
  if (texts_cached == glyph_cache_limit)
    return;
  ask_for_small_pages();
  if (size == wide_text)
    texts_used = round_up(texts_used, wide_alignment);
  std::memcpy(texts + texts_used, text, size);
  places[code] = slots[slot] = static_cast<place>(texts_used | size << size_shift);
  texts_used += round_up(size, text_alignment);
  ++texts_cached;
}

void clear_glyph_cache() {
  std::memset(places, 0, sizeof places);
  std::memset(sjis_units, 0, sizeof sjis_units);
  std::memset(packed_of_code, 0, sizeof packed_of_code);
  std::memset(packed_slots, 0, sizeof packed_slots);
  packed_count = 0;
  std::memset(slots, 0, sizeof slots);
  narrow_missing = none_cached();
  texts_used = wide_alignment;
  texts_cached = 0;
}
