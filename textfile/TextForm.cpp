// The text-form test runs over every file a run rewrites, so its common case
// (no break at all) goes through whole 64-byte chunks: with SSE2, 16 bytes at
// a time, the mask of CRs moved on by one byte must equal the mask of LFs;
// elsewhere a branch-free loop the compiler vectorises. A chunk with anything
// unusual (a NUL, a 0x1A, a break) is left to the byte loop.
#include "TextRules.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define SOLMINA_TEXT_FORM_SSE2 1
#endif

namespace {

constexpr std::size_t kChunk = 64;

// The length of the longest run of whole chunks from b that is in text form
// and holds no NUL or 0x1A, given whether the byte before b is a CR;
// *prevCr then tells whether the last byte of the run is a CR.
std::size_t CleanChunks(const unsigned char* b, std::size_t n, bool* prevCr) {
  std::size_t i = 0;
#ifdef SOLMINA_TEXT_FORM_SSE2
  // Per 16 bytes v: the CR mask shifted one byte on (with the last byte of
  // the CR mask before it) must equal the LF mask; NUL and 0x1A are odd.
  const __m128i crByte = _mm_set1_epi8('\r');
  const __m128i lfByte = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  const __m128i marker = _mm_set1_epi8(0x1A);
  __m128i crBeforeChunk = _mm_slli_si128(_mm_cvtsi32_si128(*prevCr ? 0xFF : 0), 15);
  for (; i + kChunk <= n; i += kChunk) {
    __m128i bad = zero;
    __m128i lastCr = crBeforeChunk;
    for (std::size_t k = 0; k < kChunk; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + k));
      const __m128i cr = _mm_cmpeq_epi8(v, crByte);
      const __m128i crBefore = _mm_or_si128(_mm_slli_si128(cr, 1), _mm_srli_si128(lastCr, 15));
      bad = _mm_or_si128(bad, _mm_xor_si128(_mm_cmpeq_epi8(v, lfByte), crBefore));
      bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, marker)));
      lastCr = cr;
    }
    if (_mm_movemask_epi8(bad) != 0) break;
    crBeforeChunk = lastCr;
  }
  *prevCr = (_mm_movemask_epi8(crBeforeChunk) & 0x8000) != 0;
#else
  for (; i + kChunk <= n; i += kChunk) {
    // A byte, not a bool: so the loop vectorises.
    unsigned char broken = static_cast<unsigned char>(((b[i] == '\n') != *prevCr) | (b[i] == 0x1A) | (b[i] == 0));
    for (std::size_t j = 1; j < kChunk; ++j) {
      const unsigned char c = b[i + j];
      broken |= static_cast<unsigned char>(((c == '\n') != (b[i + j - 1] == '\r')) | (c == 0x1A) | (c == 0));
    }
    if (broken) break;
    *prevCr = b[i + kChunk - 1] == '\r';
  }
#endif
  return i;
}

// A byte breaks the text form when it is 0x1A, or when "it is an LF" and
// "the byte before it is a CR" disagree.
inline bool Breaks(bool prevCr, unsigned char c) { return ((c == '\n') != prevCr) || c == 0x1A; }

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

void FormScanner::Feed(const char* bytes, std::size_t n) {
  if (nul_) return;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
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

FileForm FormScanner::Form() const {
  if (nul_) return FileForm::NotText;
  return broken_ || prevCr_ ? FileForm::OtherText : FileForm::TextForm;
}

FileForm ClassifyFileBytes(const char* bytes, std::size_t n) {
  FormScanner scanner;
  scanner.Feed(bytes, n);
  return scanner.Form();
}
