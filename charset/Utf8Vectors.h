// The steps of the UTF-8 block rule (Utf8Blocks.h) on one vector of bytes,
// shared by the blocks of the UTF-8 check and by the text form's blocks
// that take the same bytes through both rules at once (textfile/). The
// bytes are compared as signed ones where that is simpler: 0x80..0xBF are
// then the values below -64, in order. A continuation byte is due after a
// lead (C0..FF), two bytes after a lead of three or four bytes (E0..FF) and
// three after one of four (F0..FF): the saturating subtractions of BF, DF
// and EF from the bytes 1, 2 and 3 back leave a nonzero byte exactly where
// one is due (at most 0x40 each, so their union stays positive as a signed
// byte). Each step reads from p - 3 on: the caller sees to it that those
// bytes are there.
#pragma once

#include "charset/Utf8Blocks.h"

#ifdef SOLMINA_SSE2

namespace utf8vectors {

inline __m128i Load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Bytes(int c) { return _mm_set1_epi8(static_cast<char>(c)); }

// Nonzero lanes where one of the 16 bytes at p is a continuation byte and
// none is due there, or one is due and another byte is there.
inline __m128i SequenceFaults(const unsigned char* p) {
  const __m128i due = _mm_or_si128(_mm_or_si128(_mm_subs_epu8(Load(p - 1), Bytes(0xBF)),
                                                _mm_subs_epu8(Load(p - 2), Bytes(0xDF))),
                                   _mm_subs_epu8(Load(p - 3), Bytes(0xEF)));
  const __m128i continuation = _mm_cmplt_epi8(Load(p), Bytes(0xC0));
  return _mm_xor_si128(_mm_cmpgt_epi8(due, _mm_setzero_si128()), continuation);
}

// Nonzero lanes where one of the 16 bytes from p - 1 on is one that only
// the narrower rules concern: C0, C1, E0, ED, F0..FF. A block with none of
// them (Japanese text has none: its characters lead with E2..E9 and EF)
// needs no more than SequenceFaults.
inline __m128i RareBefore(const unsigned char* p) {
  const __m128i x = Load(p - 1);
  return _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(x, Bytes(0xFE)), Bytes(0xC0)), _mm_cmpeq_epi8(x, Bytes(0xE0))),
      _mm_or_si128(_mm_cmpeq_epi8(x, Bytes(0xED)), _mm_cmpeq_epi8(_mm_max_epu8(x, Bytes(0xF0)), x)));
}

#ifdef SOLMINA_AVX2

SOLMINA_TARGET_AVX2 inline __m256i Load32(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
SOLMINA_TARGET_AVX2 inline __m256i Bytes32(int c) { return _mm256_set1_epi8(static_cast<char>(c)); }

// SequenceFaults and RareBefore, 32 bytes at a time.
SOLMINA_TARGET_AVX2 inline __m256i SequenceFaults32(const unsigned char* p) {
  const __m256i due = _mm256_or_si256(_mm256_or_si256(_mm256_subs_epu8(Load32(p - 1), Bytes32(0xBF)),
                                                      _mm256_subs_epu8(Load32(p - 2), Bytes32(0xDF))),
                                      _mm256_subs_epu8(Load32(p - 3), Bytes32(0xEF)));
  const __m256i continuation = _mm256_cmpgt_epi8(Bytes32(0xC0), Load32(p));
  return _mm256_xor_si256(_mm256_cmpgt_epi8(due, _mm256_setzero_si256()), continuation);
}

// RareBefore by two table lookups, on the high and the low half of each
// byte: a bit of the class of the rare bytes with that high half (C: 0, 1;
// E: 0, D; F: any) is set in both tables exactly for them.
SOLMINA_TARGET_AVX2 inline __m256i RareBefore32(const unsigned char* p) {
  const __m256i x = Load32(p - 1);
  const __m256i byHigh = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 4,  //
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 4);
  const __m256i byLow = _mm256_setr_epi8(7, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 6, 4, 4,  //
                                         7, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 6, 4, 4);
  const __m256i half = Bytes32(0x0F);
  return _mm256_and_si256(_mm256_shuffle_epi8(byHigh, _mm256_and_si256(_mm256_srli_epi16(x, 4), half)),
                          _mm256_shuffle_epi8(byLow, _mm256_and_si256(x, half)));
}

#endif

}  // namespace utf8vectors

#endif
