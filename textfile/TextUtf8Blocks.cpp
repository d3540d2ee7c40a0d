// See TextUtf8Blocks.h. Each rule's steps come from its own header
// (charset/Utf8Vectors.h, TextFormVectors.h); here they only share the
// loads of a block and the test of its vectors. Over Japanese text in UTF-8
// this takes a third fewer instructions than the two rules' blocks one
// after the other, the UTF-8 check's and then the text form's chunks (247
// against 365 million on 236 MB, AVX2), and about a third less time.
#include "textfile/TextUtf8Blocks.h"

#ifdef SOLMINA_SSE2

#include "charset/Utf8Vectors.h"
#include "textfile/TextFormVectors.h"

using namespace utf8vectors;
using namespace textvectors;

std::size_t TextUtf8BlocksSse2(const unsigned char* b, std::size_t from, std::size_t to, bool* seen) {
  __m128i high = _mm_setzero_si128();
  std::size_t i = from;
  for (; i < to; i += 64) {
    __m128i odd = _mm_setzero_si128();  // faults of either rule, and rare bytes
    __m128i low = _mm_set1_epi8(-1);
    for (int k = 0; k < 64; k += 16) {
      const unsigned char* p = b + i + k;
      const __m128i v = Load(p);
      odd = _mm_or_si128(odd, _mm_or_si128(SequenceFaults(p), RareBefore(p)));
      odd = _mm_or_si128(odd, LineEndFaults(v, Load(p - 1)));
      low = _mm_min_epu8(low, ZeroAtNulOrMarker(v));
      high = _mm_or_si128(high, v);
    }
    odd = _mm_or_si128(odd, _mm_cmpeq_epi8(low, _mm_setzero_si128()));
    if (_mm_movemask_epi8(odd) != 0) break;
  }
  if (_mm_movemask_epi8(high) != 0) *seen = true;
  return i;
}

#ifdef SOLMINA_AVX2

SOLMINA_TARGET_AVX2 std::size_t TextUtf8BlocksAvx2(const unsigned char* b, std::size_t from, std::size_t to,
                                                   bool* seen) {
  __m256i high = _mm256_setzero_si256();
  // One vector at a time, each tested alone: the rules' constants then fit
  // in the registers, with nothing carried from one vector to the next.
  auto clean = [](const unsigned char* p, __m256i v) SOLMINA_TARGET_AVX2 {
    const __m256i odd = _mm256_or_si256(_mm256_or_si256(SequenceFaults32(p), RareBefore32(p)),
                                        LineEndFaults32(v, Load32(p - 1)));
    const __m256i marks = _mm256_cmpeq_epi8(ZeroAtNulOrMarker32(v), _mm256_setzero_si256());
    return _mm256_testz_si256(_mm256_or_si256(odd, marks), _mm256_set1_epi8(-1)) != 0;
  };
  std::size_t i = from;
  for (; i < to; i += 64) {
    const __m256i v0 = Load32(b + i), v1 = Load32(b + i + 32);
    if (!clean(b + i, v0) || !clean(b + i + 32, v1)) break;
    high = _mm256_or_si256(high, _mm256_or_si256(v0, v1));
  }
  if (_mm256_movemask_epi8(high) != 0) *seen = true;
  return i;
}

#endif

#endif

TextUtf8BlocksWay WidestTextUtf8BlocksWay() {
#if defined(SOLMINA_AVX2)
  return CpuHasAvx2() ? TextUtf8BlocksAvx2 : TextUtf8BlocksSse2;
#elif defined(SOLMINA_SSE2)
  return TextUtf8BlocksSse2;
#else
  return nullptr;
#endif
}
