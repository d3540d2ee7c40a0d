// See Utf8Blocks.h; the common steps are in Utf8Vectors.h. The narrower
// rules concern bytes that Japanese text never has (C0, C1, E0, ED,
// F0..FF): a block with none of them skips those rules.
#include "charset/Utf8Blocks.h"

#ifdef SOLMINA_SSE2

#include "charset/Utf8Vectors.h"

namespace {

using namespace utf8vectors;

// The narrower rules over the 16 bytes from p - 1 on (none is a lead that no
// sequence has: C0, C1, F5..FF) and the 16 at p (each byte's range after
// E0, ED, F0, F4). A byte that another rule already faults may be faulted
// again here.
inline __m128i NarrowFaults(const unsigned char* p) {
  const __m128i before = Load(p - 1), x = Load(p);
  auto after = [&before](int lead) { return _mm_cmpeq_epi8(before, Bytes(lead)); };
  const __m128i noLead = _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(before, Bytes(0xFE)), Bytes(0xC0)),
                                      _mm_cmpgt_epi8(_mm_subs_epu8(before, Bytes(0xF4)), _mm_setzero_si128()));
  const __m128i overlong3 = _mm_and_si128(after(0xE0), _mm_cmplt_epi8(x, Bytes(0xA0)));
  const __m128i surrogate = _mm_and_si128(after(0xED), _mm_cmpgt_epi8(x, Bytes(0x9F)));
  const __m128i overlong4 = _mm_and_si128(after(0xF0), _mm_cmplt_epi8(x, Bytes(0x90)));
  const __m128i beyond = _mm_and_si128(after(0xF4), _mm_cmpgt_epi8(x, Bytes(0x8F)));
  return _mm_or_si128(_mm_or_si128(noLead, overlong3), _mm_or_si128(surrogate, _mm_or_si128(overlong4, beyond)));
}

// Whether the block of 64 bytes at p, which has a rare byte or a fault, is
// well formed after all: called apart (not inlined), so that the compiler
// does not work these rules out ahead for every block, in registers that
// the usual blocks need.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool RareBlockHolds(const unsigned char* p) {
  __m128i faults = _mm_setzero_si128();
  for (int k = 0; k < 64; k += 16)
    faults = _mm_or_si128(faults, _mm_or_si128(SequenceFaults(p + k), NarrowFaults(p + k)));
  return _mm_movemask_epi8(faults) == 0;
}

}  // namespace

bool Utf8BlocksWellFormedSse2(const unsigned char* b, std::size_t from, std::size_t to, bool* seen) {
  __m128i high = _mm_setzero_si128();
  for (std::size_t i = from; i < to; i += 64) {
    __m128i odd = _mm_setzero_si128();  // faults, and rare bytes
    for (int k = 0; k < 64; k += 16) {
      odd = _mm_or_si128(odd, _mm_or_si128(SequenceFaults(b + i + k), RareBefore(b + i + k)));
      high = _mm_or_si128(high, Load(b + i + k));
    }
    if (_mm_movemask_epi8(odd) != 0 && !RareBlockHolds(b + i)) return false;
  }
  if (_mm_movemask_epi8(high) != 0) *seen = true;
  return true;
}

#ifdef SOLMINA_AVX2

SOLMINA_TARGET_AVX2 bool Utf8BlocksWellFormedAvx2(const unsigned char* b, std::size_t from, std::size_t to,
                                                  bool* seen) {
  __m256i high = _mm256_setzero_si256();
  for (std::size_t i = from; i < to; i += 64) {
    const __m256i odd = _mm256_or_si256(_mm256_or_si256(SequenceFaults32(b + i), RareBefore32(b + i)),
                                        _mm256_or_si256(SequenceFaults32(b + i + 32), RareBefore32(b + i + 32)));
    high = _mm256_or_si256(high, _mm256_or_si256(Load32(b + i), Load32(b + i + 32)));
    if (!_mm256_testz_si256(odd, odd) && !RareBlockHolds(b + i)) return false;
  }
  if (_mm256_movemask_epi8(high) != 0) *seen = true;
  return true;
}

#endif

#endif
