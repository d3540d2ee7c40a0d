// The encoding rule (see Encoding.h). The UTF-8 check takes 64 bytes at a
// time where the processor has SSE2 (every x86_64 build), else skips ASCII
// eight bytes at a time and takes whole sequences while they cannot be cut
// by the stretch's end (a state byte by byte only near it); it stops at the
// first ill-formed sequence, which in a Shift-JIS file is usually its first
// Japanese character.
#include "charset/Encoding.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define SOLMINA_UTF8_BLOCKS 1
#include <emmintrin.h>
#endif

namespace {

bool InRange(unsigned char c, unsigned char low, unsigned char high) {
  return c >= low && c <= high;
}

// The length of the sequence that c leads (0: c leads none) and the range
// of its second byte (the Unicode table of well-formed byte sequences).
unsigned LeadOf(unsigned char c, unsigned char* low, unsigned char* high) {
  *low = 0x80;
  *high = 0xBF;
  if (InRange(c, 0xC2, 0xDF)) return 2;
  if (InRange(c, 0xE0, 0xEF)) {
    if (c == 0xE0) *low = 0xA0;   // no overlong forms
    if (c == 0xED) *high = 0x9F;  // no surrogates
    return 3;
  }
  if (InRange(c, 0xF0, 0xF4)) {
    if (c == 0xF0) *low = 0x90;   // no overlong forms
    if (c == 0xF4) *high = 0x8F;  // nothing beyond U+10FFFF
    return 4;
  }
  return 0;  // a continuation byte, C0, C1 or F5..FF
}

// The first byte at or after i that is 0x80 or above, or n.
std::size_t SkipAscii(const unsigned char* b, std::size_t i, std::size_t n) {
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, b + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < n && b[i] < 0x80) ++i;
  return i;
}

#ifdef SOLMINA_UTF8_BLOCKS
// Bit i set where byte i of the 64 at p passes test (one 16-byte compare
// a quarter).
template <class Test>
std::uint64_t BitsOf(const __m128i (&v)[4], Test test) {
  std::uint64_t bits = 0;
  for (int k = 0; k < 4; ++k)
    bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(test(v[k])))) << (16 * k);
  return bits;
}

// True when some byte of the 64 in v is one that only the narrower rules
// concern: C0, C1, E0, ED, F0..FF. Japanese text has none (its characters
// lead with E3..E9 and EF), so its blocks skip those rules: one movemask
// per 16 bytes for all five tests.
bool HasRareBytes(const __m128i (&v)[4]) {
  __m128i any = _mm_setzero_si128();
  for (const __m128i& x : v) {
    any = _mm_or_si128(any, _mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(static_cast<char>(0xFE))),
                                           _mm_set1_epi8(static_cast<char>(0xC0))));
    any = _mm_or_si128(any, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(0xE0))));
    any = _mm_or_si128(any, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(0xED))));
    any = _mm_or_si128(any, _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(0xF0))), x));
  }
  return _mm_movemask_epi8(any) != 0;
}

// Checks the 64 bytes at b, b[0] starting a character, by the table of
// well-formed sequences, as bit masks: every lead byte is followed by as
// many continuation bytes as it asks (and no other byte is one), no byte is
// C0, C1 or F5..FF, and the second bytes after E0, ED, F0 and F4 are in
// their narrower ranges. A sequence that the block's end cuts is left for
// the next look. Returns how many bytes are whole and well formed (61 to
// 64), or 0 when they are not; sets *seen when a byte of 0x80 or above is
// among them. The bytes are compared as signed ones: 0x80..0xBF are the
// values below -64.
std::size_t WellFormedBlock(const unsigned char* b, bool* seen) {
  __m128i v[4];
  for (int k = 0; k < 4; ++k) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
  const std::uint64_t high = BitsOf(v, [](__m128i x) { return x; });
  if (high == 0) return 64;
  auto below = [&v](int limit) {
    return BitsOf(v, [limit](__m128i x) { return _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(limit))); });
  };
  auto equal = [&v](int value) {
    return BitsOf(v, [value](__m128i x) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(value))); });
  };
  const bool rare = HasRareBytes(v);
  const std::uint64_t continuation = below(0xC0);  // 80..BF
  const std::uint64_t lead = high & ~continuation;  // C0..FF
  const std::uint64_t lead3 = lead & ~below(0xE0);  // E0..FF
  const std::uint64_t lead4 = rare ? lead & ~below(0xF0) : 0;  // F0..FF
  // A sequence the block's end cuts: whole ones end before it.
  const std::uint64_t cut = (lead & (1ull << 63)) | (lead3 & (1ull << 62)) | (lead4 & (1ull << 61));
  const unsigned end = cut & (1ull << 61) ? 61 : cut & (1ull << 62) ? 62 : cut ? 63 : 64;
  const std::uint64_t whole = end == 64 ? ~0ull : (1ull << end) - 1;
  const std::uint64_t leads = lead & whole;
  const std::uint64_t wanted = (leads << 1) | ((lead3 & whole) << 2) | ((lead4 & whole) << 3);
  if (wanted != (continuation & whole)) return 0;
  if (rare) {
    const std::uint64_t below90 = below(0x90), belowA0 = below(0xA0);  // 80..8F, 80..9F
    const std::uint64_t bad = equal(0xC0) | equal(0xC1) | (lead & ~below(0xF5)) |
                              ((equal(0xE0) & whole) << 1 & belowA0) |
                              ((equal(0xED) & whole) << 1 & continuation & ~belowA0) |
                              ((equal(0xF0) & whole) << 1 & below90) |
                              ((equal(0xF4) & whole) << 1 & continuation & ~below90);
    if ((bad & whole) != 0) return 0;
  }
  if (high & whole) *seen = true;
  return end;
}
#endif

bool StartsWith(const char* bytes, std::size_t n, const char* mark, std::size_t k) {
  return n >= k && std::memcmp(bytes, mark, k) == 0;
}

}  // namespace

std::size_t MarkLength(FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::Utf8Bom: return 3;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be: return 2;
    default: return 0;
  }
}

const char* EncodingName(FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::Utf8: return "UTF-8";
    case FileEncoding::Utf8Bom: return "UTF-8 (BOM)";
    case FileEncoding::Utf16Le: return "UTF-16LE";
    case FileEncoding::Utf16Be: return "UTF-16BE";
    default: return "Shift-JIS";
  }
}

std::size_t Utf8SequenceLength(const unsigned char* b, std::size_t n) {
  unsigned char low, high;
  const std::size_t length = LeadOf(b[0], &low, &high);
  if (length == 0 || n < length || !InRange(b[1], low, high)) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!InRange(b[i], 0x80, 0xBF)) return 0;
  return length;
}

void Utf8Check::Feed(const char* bytes, std::size_t n) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  while (!broken_ && i < n) {
    if (need_ > 0) {
      if (!InRange(b[i], low_, high_)) {
        broken_ = true;
        return;
      }
      low_ = 0x80;
      high_ = 0xBF;
      --need_;
      ++i;
      continue;
    }
#ifdef SOLMINA_UTF8_BLOCKS
    for (std::size_t whole; i + 64 <= n; i += whole) {
      whole = WellFormedBlock(b + i, &seen_);
      if (whole == 0) {
        broken_ = true;
        return;
      }
    }
#endif
    // Whole sequences while the longest fits: no state to carry.
    while (i + 4 <= n) {
      const unsigned char c = b[i];
      if (c < 0x80) {
        i = SkipAscii(b, i, n);
        continue;
      }
      // The usual three-byte characters (kana, kanji: E1..EC, EE, EF), whose
      // second byte takes the whole continuation range, without a call.
      if (((c >= 0xE1 && c <= 0xEC) || c >= 0xEE) && c <= 0xEF && (b[i + 1] & 0xC0) == 0x80 &&
          (b[i + 2] & 0xC0) == 0x80) {
        seen_ = true;
        i += 3;
        continue;
      }
      const std::size_t length = Utf8SequenceLength(b + i, n - i);
      if (length == 0) {
        broken_ = true;
        return;
      }
      seen_ = true;
      i += length;
    }
    i = SkipAscii(b, i, n);
    if (i == n) return;
    need_ = LeadOf(b[i], &low_, &high_);
    if (need_ == 0) {
      broken_ = true;
      return;
    }
    --need_;
    seen_ = true;
    ++i;
  }
}

FileEncoding EncodingOf(const char* start, std::size_t n, const Utf8Check& utf8,
                        EncodingChoice choice) {
  if (choice == EncodingChoice::ShiftJis) return FileEncoding::ShiftJis;
  if (StartsWith(start, n, "\xEF\xBB\xBF", 3)) return FileEncoding::Utf8Bom;
  if (choice == EncodingChoice::Utf8) return FileEncoding::Utf8;
  if (StartsWith(start, n, "\xFF\xFE", 2)) return FileEncoding::Utf16Le;
  if (StartsWith(start, n, "\xFE\xFF", 2)) return FileEncoding::Utf16Be;
  return utf8.WellFormedWithSequence() ? FileEncoding::Utf8 : FileEncoding::ShiftJis;
}

FileEncoding DetectEncoding(const char* bytes, std::size_t n, EncodingChoice choice) {
  Utf8Check utf8;
  if (choice == EncodingChoice::Auto) utf8.Feed(bytes, n);
  return EncodingOf(bytes, n, utf8, choice);
}
