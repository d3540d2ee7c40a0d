// The encoding rule (see Encoding.h). The UTF-8 check takes 64 bytes at a
// time where the processor has SSE2 (every x86_64 build; Utf8Blocks.h), else
// skips ASCII eight bytes at a time and takes whole sequences while they
// cannot be cut by the stretch's end (a state byte by byte only near it);
// it stops at the first ill-formed sequence, which in a Shift-JIS file is
// usually its first Japanese character.
#include "charset/Encoding.h"

#include <cstdint>
#include <cstring>

#include "charset/Utf8Blocks.h"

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

// What WholeSequences returns at an ill-formed sequence.
constexpr std::size_t kBroken = ~std::size_t{0};

// Takes whole sequences (and ASCII) from b[i], a character start, while i
// is below until and the longest sequence fits before n: no state to carry.
// Returns where it stopped (a character start: at or past until, or within
// 3 bytes of n, where a sequence may be cut), or kBroken at an ill-formed
// sequence; sets *seen when it took one.
std::size_t WholeSequences(const unsigned char* b, std::size_t i, std::size_t until, std::size_t n,
                           bool* seen) {
  while (i < until && i + 4 <= n) {
    const unsigned char c = b[i];
    if (c < 0x80) {
      i = SkipAscii(b, i, until);
      continue;
    }
    // The usual three-byte characters (kana, kanji: E1..EC, EE, EF), whose
    // second byte takes the whole continuation range, without a call.
    if (((c >= 0xE1 && c <= 0xEC) || c >= 0xEE) && c <= 0xEF && (b[i + 1] & 0xC0) == 0x80 &&
        (b[i + 2] & 0xC0) == 0x80) {
      *seen = true;
      i += 3;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(b + i, n - i);
    if (length == 0) return kBroken;
    *seen = true;
    i += length;
  }
  return i < until ? SkipAscii(b, i, until) : i;
}

// Where the sequence left open at to by the bytes before it starts (its
// lead is among the last three), or to when none is; b[to - 3, to) were
// checked by the blocks, so a lead there is followed by continuation bytes
// up to to. A lead that no sequence has (C0, C1, F5..FF) as the last byte
// is also returned: the bytes after it decide.
std::size_t OpenSequenceStart(const unsigned char* b, std::size_t to) {
  if (b[to - 1] >= 0xC0) return to - 1;
  if (b[to - 2] >= 0xE0) return to - 2;
  if (b[to - 3] >= 0xF0) return to - 3;
  return to;
}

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

Utf8BlocksWay WidestUtf8BlocksWay() {
#if defined(SOLMINA_AVX2)
  return CpuHasAvx2() ? Utf8BlocksWellFormedAvx2 : Utf8BlocksWellFormedSse2;
#elif defined(SOLMINA_SSE2)
  return Utf8BlocksWellFormedSse2;
#else
  return nullptr;
#endif
}

void Utf8Check::Feed(const char* bytes, std::size_t n, Utf8BlocksStep* step) {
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
    if (blocks_ && i + 3 + 64 <= n) {
      // Three bytes in, so that the blocks can look back; then whole blocks,
      // and the sequence they leave open (if any) again here.
      i = WholeSequences(b, i, 3, n, &seen_);
      if (i == kBroken) {
        broken_ = true;
        return;
      }
      if (i >= 3 && i + 64 <= n) {
        const std::size_t to = i + (n - i) / 64 * 64;
        if (!(step ? step->Blocks(b, i, to, &seen_) : blocks_(b, i, to, &seen_))) {
          broken_ = true;
          return;
        }
        i = OpenSequenceStart(b, to);
      }
    }
    i = WholeSequences(b, i, n, n, &seen_);
    if (i == kBroken) {
      broken_ = true;
      return;
    }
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

FileEncoding MarkedEncoding(const char* bytes, std::size_t n) {
  if (StartsWith(bytes, n, "\xEF\xBB\xBF", 3)) return FileEncoding::Utf8Bom;
  if (StartsWith(bytes, n, "\xFF\xFE", 2)) return FileEncoding::Utf16Le;
  if (StartsWith(bytes, n, "\xFE\xFF", 2)) return FileEncoding::Utf16Be;
  return FileEncoding::ShiftJis;
}

FileEncoding EncodingOf(const char* start, std::size_t n, const Utf8Check& utf8,
                        EncodingChoice choice) {
  if (choice == EncodingChoice::ShiftJis) return FileEncoding::ShiftJis;
  const FileEncoding marked = MarkedEncoding(start, n);
  if (marked == FileEncoding::Utf8Bom) return marked;
  if (choice == EncodingChoice::Utf8) return FileEncoding::Utf8;
  if (marked != FileEncoding::ShiftJis) return marked;
  return utf8.WellFormedWithSequence() ? FileEncoding::Utf8 : FileEncoding::ShiftJis;
}

FileEncoding DetectEncoding(const char* bytes, std::size_t n, EncodingChoice choice) {
  Utf8Check utf8;
  if (choice == EncodingChoice::Auto) utf8.Feed(bytes, n);
  return EncodingOf(bytes, n, utf8, choice);
}
