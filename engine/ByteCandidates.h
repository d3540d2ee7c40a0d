// The candidate step of the double-byte-aware search: where in a text two
// chosen bytes of a needle both stand where they would if the needle began
// there. A candidate is not yet a match (the other bytes are not compared)
// and knows nothing of characters; DbcsSearcher does both on top of it.
//
// The two bytes are the needle's least common ones by a rough table of the
// bytes of Shift-JIS and English text (ProbeFor): the rarer they are, the
// fewer candidates there are to confirm.
//
// Bytes are compared as they are, NUL included; nothing outside [from, end)
// is read. The SSE2 scan is compiled where engine/arch/Vectors.h says SSE2
// may be used, the plain one (memchr, then the other byte) elsewhere; where
// the build and the processor have AVX2, the SSE2 scan takes its blocks with
// it (on a large file the scan
// then costs about half the instructions). The scan is inline and
// hands out blocks of candidates, so that the search walks them in its own
// loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/arch/Vectors.h"

// The two bytes a scan compares: needle[at1] and needle[at2], two different
// places when the needle has two bytes or more.
struct Probe {
  std::size_t m = 0;  // the needle's length, at least 1
  std::size_t at1 = 0, at2 = 0;
  char byte1 = 0, byte2 = 0;
};

// The SSE2 scan's blocks of 64 starts with AVX2 (ByteCandidatesAvx2.cpp),
// built where SOLMINA_AVX2 is and used when CpuHasAvx2().
#ifdef SOLMINA_AVX2
// From p (limit - p >= 64, limit as in the scans), the first block of 64
// starts that holds a candidate, with its bits in *bits; or, when none
// does, the first place from which fewer than 64 starts are left, with
// *bits 0.
const char* Avx2CandidateBlock(const char* p, const char* limit, const Probe& probe, std::uint64_t* bits);
#endif

// Whether the scans take their blocks with AVX2 unless told otherwise.
inline bool WideCandidatesByDefault() { return CpuHasAvx2(); }

// The probe of a non-empty needle: its two least common bytes.
Probe ProbeFor(const std::string& needle);

// The candidates of [from, end) in order, a block at a time: each call of
// Next gives a block start and a non-zero mask whose bit i is set when
// block + i is a candidate (a start c with c[at1] == byte1, c[at2] == byte2
// and room for the needle); false once the text is done. Blocks follow each
// other without overlap. This scan gives one candidate per block: memchr for
// the first probe byte, then the second.
class PlainCandidateScan {
 public:
  PlainCandidateScan(const char* from, const char* end, const Probe& probe)
      : p_(from),
        limit_(static_cast<std::size_t>(end - from) >= probe.m ? end - probe.m + 1 : from),
        probe_(probe) {}

  bool Next(const char*& block, std::uint64_t& bits) {
    while (p_ < limit_) {
      const char* hit = static_cast<const char*>(std::memchr(
          p_ + probe_.at1, probe_.byte1, static_cast<std::size_t>(limit_ - p_)));
      if (!hit) break;
      const char* start = hit - probe_.at1;
      p_ = start + 1;
      if (start[probe_.at2] == probe_.byte2) {
        block = start;
        bits = 1;
        return true;
      }
    }
    p_ = limit_;
    return false;
  }

 private:
  const char* p_;            // the next start not yet looked at
  const char* const limit_;  // one past the last start the needle fits at
  const Probe probe_;
};

#ifdef SOLMINA_SSE2
// As PlainCandidateScan, with blocks of 64 starts (16 near the end, then the
// last few starts one by one). Wide: the blocks of 64 by Avx2CandidateBlock
// (where it is built; else ignored), so that the tests can hold both ways
// against the rule.
class Sse2CandidateScan {
 public:
  Sse2CandidateScan(const char* from, const char* end, const Probe& probe,
                    bool wide = WideCandidatesByDefault())
      : p_(from),
        limit_(static_cast<std::size_t>(end - from) >= probe.m ? end - probe.m + 1 : from),
        probe_(probe),
        byte1_(_mm_set1_epi8(probe.byte1)),
        byte2_(_mm_set1_epi8(probe.byte2)),
        wide_(wide) {}

  bool Next(const char*& block, std::uint64_t& bits) {
    // Locals, so that nothing stored through block or bits can be taken for
    // a change of the scan's own state. 16 starts from q are compared only
    // when q + 16 <= limit: the loads then end at q + at + 15 for at < m, at
    // most limit + m - 2, the text's last byte.
    const char* p = p_;
    const char* const limit = limit_;
    const std::size_t at1 = probe_.at1, at2 = probe_.at2;
    const __m128i byte1 = byte1_, byte2 = byte2_;
    // 0xFF in byte i when a candidate starts at q + i, for the 16 from q.
    auto starts16 = [&](const char* q) {
      return _mm_and_si128(_mm_cmpeq_epi8(Load(q + at1), byte1),
                           _mm_cmpeq_epi8(Load(q + at2), byte2));
    };
#ifdef SOLMINA_AVX2
    if (wide_ && limit - p >= 64) {
      std::uint64_t found = 0;
      p = Avx2CandidateBlock(p, limit, probe_, &found);
      if (found != 0) {
        block = p;
        bits = found;
        p_ = p + 64;
        return true;
      }
    }
#endif
    while (limit - p >= 64) {
      const __m128i s0 = starts16(p);
      const __m128i s1 = starts16(p + 16);
      const __m128i s2 = starts16(p + 32);
      const __m128i s3 = starts16(p + 48);
      if (Bits(_mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3))) != 0) {
        block = p;
        bits = Bits(s0) | (Bits(s1) << 16) | (Bits(s2) << 32) | (Bits(s3) << 48);
        p_ = p + 64;
        return true;
      }
      p += 64;
    }
    while (limit - p >= 16) {
      const std::uint64_t found = Bits(starts16(p));
      if (found != 0) {
        block = p;
        bits = found;
        p_ = p + 16;
        return true;
      }
      p += 16;
    }
    std::uint64_t found = 0;
    for (unsigned i = 0; p + i < limit; ++i)
      if (p[i + at1] == probe_.byte1 && p[i + at2] == probe_.byte2)
        found |= std::uint64_t{1} << i;
    block = p;
    bits = found;
    p_ = limit;
    return found != 0;
  }

 private:
  static __m128i Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static std::uint64_t Bits(__m128i v) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
  }
  const char* p_;            // the next start not yet compared
  const char* const limit_;  // one past the last start the needle fits at
  const Probe probe_;
  const __m128i byte1_;
  const __m128i byte2_;
  const bool wide_;
};

using CandidateScan = Sse2CandidateScan;
#else
using CandidateScan = PlainCandidateScan;
#endif
