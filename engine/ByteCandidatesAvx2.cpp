// See ByteCandidates.h: the blocks of 64 starts of the SSE2 scan, 32 starts
// to a vector. Apart from the inline scan, so that only this file's code
// needs AVX2; one call per block that holds a candidate.
#include "engine/ByteCandidates.h"

#ifdef SOLMINA_AVX2

SOLMINA_TARGET_AVX2 const char* Avx2CandidateBlock(const char* p, const char* limit, const Probe& probe,
                                                   std::uint64_t* bits) {
  const std::size_t at1 = probe.at1, at2 = probe.at2;
  const __m256i byte1 = _mm256_set1_epi8(probe.byte1), byte2 = _mm256_set1_epi8(probe.byte2);
  // 0xFF in byte i when a candidate starts at q + i, for the 32 from q: the
  // loads end at q + at + 31 for at < m, within the text while q + 32 <= limit.
  auto starts32 = [&](const char* q) SOLMINA_TARGET_AVX2 {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + at1));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + at2));
    return _mm256_and_si256(_mm256_cmpeq_epi8(first, byte1), _mm256_cmpeq_epi8(second, byte2));
  };
  for (; limit - p >= 64; p += 64) {
    const __m256i s0 = starts32(p), s1 = starts32(p + 32);
    const __m256i any = _mm256_or_si256(s0, s1);
    if (!_mm256_testz_si256(any, any)) {
      *bits = static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(s0))) |
              (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(s1))) << 32);
      return p;
    }
  }
  *bits = 0;
  return p;
}

#endif
