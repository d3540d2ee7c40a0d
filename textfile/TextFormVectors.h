// The text-form rule on one vector of bytes, shared by the text-form scan's
// chunks (TextForm.cpp) and by the blocks that take the UTF-8 rule on the
// same loads (TextUtf8Blocks.cpp): "is an LF" must equal "the byte before
// is a CR" (a load one byte earlier), and no byte is NUL or 0x1A.
#pragma once

#include "engine/arch/Vectors.h"

#ifdef SOLMINA_SSE2

namespace textvectors {

// Nonzero lanes where "v is an LF" and "before is a CR" disagree.
inline __m128i LineEndFaults(__m128i v, __m128i before) {
  return _mm_xor_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(before, _mm_set1_epi8('\r')));
}

// 0 in the lanes where v is a NUL or a 0x1A, nonzero elsewhere:
// min(v, v ^ 0x1A). The least of these over many vectors tells of all.
inline __m128i ZeroAtNulOrMarker(__m128i v) { return _mm_min_epu8(v, _mm_xor_si128(v, _mm_set1_epi8(0x1A))); }

#ifdef SOLMINA_AVX2
// The same, 32 bytes at a time.
SOLMINA_TARGET_AVX2 inline __m256i LineEndFaults32(__m256i v, __m256i before) {
  return _mm256_xor_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')),
                          _mm256_cmpeq_epi8(before, _mm256_set1_epi8('\r')));
}

SOLMINA_TARGET_AVX2 inline __m256i ZeroAtNulOrMarker32(__m256i v) {
  return _mm256_min_epu8(v, _mm256_xor_si256(v, _mm256_set1_epi8(0x1A)));
}
#endif

}  // namespace textvectors

#endif
