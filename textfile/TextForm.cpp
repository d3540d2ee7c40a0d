// The text-form test runs over every file a run rewrites, so its common case
// (no break at all) goes through whole chunks: with SSE2, 16 bytes at a time
// against the 16 bytes one byte earlier, 128 or 16 bytes to a chunk;
// elsewhere 64-byte chunks in a branch-free loop the compiler vectorises. A
// chunk with anything unusual (a NUL, a 0x1A, a break) is left to the byte
// loop. (A 256-bit version was measured 20 % faster on this loop alone and
// about 1 % on a whole run of many small files: too little for a second
// path chosen at run time.)
//
// Asked to learn the encoding as well, the scan hands the blocks that the
// UTF-8 check takes whole to TextUtf8Blocks, which runs both rules on the
// same loads; a block that either rule finds odd goes through each rule's
// own way (the UTF-8 check's blocks, the chunks and byte loop here), and
// once one rule is settled the other goes on alone.
#include "textfile/TextRules.h"

#include <cstring>

#include "textfile/TextFormVectors.h"

namespace {

// A byte breaks the text form when it is 0x1A, or when "it is an LF" and
// "the byte before it is a CR" disagree.
inline bool Breaks(bool prevCr, unsigned char c) { return ((c == '\n') != prevCr) || c == 0x1A; }

// How many bytes from b on are in text form and hold no NUL or 0x1A, in
// whole chunks after the first byte (0 when that byte is odd), given
// whether the byte before b is a CR; *prevCr then tells whether the last of
// them is a CR. The chunks compare each byte with the one before it, which
// is always inside [b, b + n).
std::size_t CleanChunks(const unsigned char* b, std::size_t n, bool* prevCr) {
  if (n == 0 || b[0] == 0 || Breaks(*prevCr, b[0])) return 0;
  std::size_t i = 1;
#ifdef SOLMINA_SSE2
  // The rule per 16 bytes (TextFormVectors.h): whole stretches of kWide
  // bytes first, then 16 at a time.
  const __m128i zero = _mm_setzero_si128();
  auto clean = [&](std::size_t at, std::size_t bytes) {
    __m128i bad = zero;
    __m128i low = _mm_set1_epi8(-1);
    for (std::size_t k = 0; k < bytes; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at + k));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at + k - 1));
      bad = _mm_or_si128(bad, textvectors::LineEndFaults(v, before));
      low = _mm_min_epu8(low, textvectors::ZeroAtNulOrMarker(v));
    }
    return _mm_movemask_epi8(_mm_or_si128(bad, _mm_cmpeq_epi8(low, zero))) == 0;
  };
  constexpr std::size_t kWide = 128;
  while (i + kWide <= n && clean(i, kWide)) i += kWide;
  while (i + 16 <= n && clean(i, 16)) i += 16;
#else
  constexpr std::size_t kChunk = 64;
  for (; i + kChunk <= n; i += kChunk) {
    unsigned char broken = 0;  // a byte, not a bool: so the loop vectorises
    for (std::size_t j = 0; j < kChunk; ++j) {
      const unsigned char c = b[i + j];
      broken |= static_cast<unsigned char>(((c == '\n') != (b[i + j - 1] == '\r')) | (c == 0x1A) |
                                           (c == 0));
    }
    if (broken) break;
  }
#endif
  *prevCr = b[i - 1] == '\r';
  return i;
}

}  // namespace

bool IsInTextForm(const char* bytes, std::size_t n) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  bool prevCr = false;
  for (std::size_t i = CleanChunks(b, n, &prevCr); i < n; ++i) {
    if (Breaks(prevCr, b[i])) return false;
    prevCr = b[i] == '\r';
  }
  return !prevCr;  // a CR as the last byte has no LF after it
}

void FormScanner::FeedForm(const unsigned char* b, std::size_t n) {
  if (nul_) return;
  std::size_t i = broken_ ? 0 : CleanChunks(b, n, &prevCr_);
  if (!broken_) {
    for (; i < n; ++i) {
      if (b[i] == 0) {
        nul_ = true;
        return;
      }
      if (Breaks(prevCr_, b[i])) {
        broken_ = true;
        break;
      }
      prevCr_ = b[i] == '\r';
    }
  }
  if (broken_ && i < n) nul_ = std::memchr(b + i, 0, n - i) != nullptr;
}

// The blocks of one stretch by both rules. formFrom: where the text form's
// own way goes on after the UTF-8 check (everything before it judged).
class FormScanner::BothRules final : public Utf8BlocksStep {
 public:
  explicit BothRules(FormScanner& scanner) : scanner_(scanner) {}
  std::size_t formFrom = 0;

  // The bytes before from by the text form's way, then blocks by both while
  // both hold; an odd block by each rule's way, after which the rule not
  // settled by it goes on (the UTF-8 check alone to to; the text form
  // after the check returns).
  bool Blocks(const unsigned char* b, std::size_t from, std::size_t to, bool* seen) override {
    const Utf8BlocksWay utf8 = scanner_.utf8_.BlocksWay();
    if (from < formFrom) return utf8(b, from, to, seen);  // blocks already judged: each rule its own way
    scanner_.FeedForm(b + formFrom, from - formFrom);
    formFrom = from;
    for (std::size_t i = from; !scanner_.broken_ && !scanner_.nul_;) {
      i = scanner_.both_(b, i, to, seen);
      // Clean up to i: the text form's state is that of b[i - 1].
      scanner_.prevCr_ = b[i - 1] == '\r';
      formFrom = i;
      if (i == to) return true;
      const bool holds = utf8(b, i, i + 64, seen);
      scanner_.FeedForm(b + i, 64);
      formFrom = i + 64;
      if (!holds) return false;
      i += 64;
    }
    return utf8(b, formFrom, to, seen);
  }

 private:
  FormScanner& scanner_;
};

void FormScanner::Feed(const char* bytes, std::size_t n) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t formFrom = 0;
  if (checkUtf8_ && both_ && utf8_.BlocksWay() && !broken_ && !nul_) {
    BothRules step(*this);
    utf8_.Feed(bytes, n, &step);
    formFrom = step.formFrom;
  } else if (checkUtf8_) {
    utf8_.Feed(bytes, n);
  }
  FeedForm(b + formFrom, n - formFrom);
}

FileForm FormScanner::Form() const {
  if (nul_) return FileForm::NotText;
  return broken_ || prevCr_ ? FileForm::OtherText : FileForm::TextForm;
}

FileForm ClassifyFileBytes(const char* bytes, std::size_t n) {
  FormScanner scanner;
  scanner.Feed(bytes, n);
  return scanner.Form();
}
