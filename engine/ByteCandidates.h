// The candidate step of the double-byte-aware search: where in a text the
// first and the last byte of a needle both stand at the right distance.
// A candidate is not yet a match (the bytes between are not compared) and
// knows nothing of characters; DbcsSearcher does both on top of it.
//
// Bytes are compared as they are, NUL included; nothing outside [from, end)
// is read. The SSE2 scan is compiled where the compiler targets SSE2 (every
// x86_64 build; 32-bit x86 builds get -msse2, MSVC has it by default), the
// plain one (memchr, then the last byte) elsewhere. The scan is inline and
// hands out blocks of candidates, so that the search walks them in its own
// loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define SOLMINA_HAVE_SSE2 1
#include <emmintrin.h>
#endif
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

#ifdef SOLMINA_HAVE_SSE2
inline unsigned LowestBit(std::uint64_t mask) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long index;
  if (static_cast<std::uint32_t>(mask) != 0) {
    _BitScanForward(&index, static_cast<std::uint32_t>(mask));
    return static_cast<unsigned>(index);
  }
  _BitScanForward(&index, static_cast<std::uint32_t>(mask >> 32));
  return static_cast<unsigned>(index) + 32;
#else
  return static_cast<unsigned>(__builtin_ctzll(mask));
#endif
}
#else
inline unsigned LowestBit(std::uint64_t mask) {
  unsigned i = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++i;
  }
  return i;
}
#endif

// The candidates of [from, end) in order, a block at a time: each call of
// Next gives a block start and a non-zero mask whose bit i is set when
// block + i is a candidate; false once the text is done. Blocks follow each
// other without overlap. This scan gives one candidate per block: memchr for
// the first byte, then the last byte.
class PlainCandidateScan {
 public:
  PlainCandidateScan(const char* from, const char* end, std::size_t m, char first, char last)
      : p_(from),
        lastStart_(static_cast<std::size_t>(end - from) >= m ? end - m : nullptr),
        m_(m),
        first_(first),
        last_(last) {}

  bool Next(const char*& block, std::uint64_t& bits) {
    while (lastStart_ && p_ <= lastStart_) {
      const char* hit = static_cast<const char*>(
          std::memchr(p_, first_, static_cast<std::size_t>(lastStart_ - p_) + 1));
      if (!hit) break;
      p_ = hit + 1;
      if (hit[m_ - 1] == last_) {
        block = hit;
        bits = 1;
        return true;
      }
    }
    lastStart_ = nullptr;
    return false;
  }

 private:
  const char* p_;          // the next start not yet looked at
  const char* lastStart_;  // the last start the needle fits at; null when done
  const std::size_t m_;
  const char first_;
  const char last_;
};

#ifdef SOLMINA_HAVE_SSE2
// As PlainCandidateScan, with blocks of 64 starts (16 near the end, then the
// last few starts one by one).
class Sse2CandidateScan {
 public:
  Sse2CandidateScan(const char* from, const char* end, std::size_t m, char first, char last)
      : p_(from),
        limit_(static_cast<std::size_t>(end - from) >= m ? end - m + 1 : from),
        m_(m),
        firstByte_(first),
        lastByte_(last),
        first_(_mm_set1_epi8(first)),
        last_(_mm_set1_epi8(last)) {}

  bool Next(const char*& block, std::uint64_t& bits) {
    // 16 starts from q are compared only when q + 16 <= limit_: the first-
    // byte load then ends at q + 15 and the last-byte load at q + m + 14, at
    // most limit_ + m - 2, the text's last byte.
    while (limit_ - p_ >= 64) {
      const __m128i s0 = Starts16(p_);
      const __m128i s1 = Starts16(p_ + 16);
      const __m128i s2 = Starts16(p_ + 32);
      const __m128i s3 = Starts16(p_ + 48);
      block = p_;
      p_ += 64;
      if (Bits(_mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3))) != 0) {
        bits = Bits(s0) | (Bits(s1) << 16) | (Bits(s2) << 32) | (Bits(s3) << 48);
        return true;
      }
    }
    while (limit_ - p_ >= 16) {
      block = p_;
      bits = Bits(Starts16(p_));
      p_ += 16;
      if (bits != 0) return true;
    }
    block = p_;
    bits = 0;
    for (unsigned i = 0; p_ < limit_; ++p_, ++i)
      if (p_[0] == firstByte_ && p_[m_ - 1] == lastByte_) bits |= std::uint64_t{1} << i;
    return bits != 0;
  }

 private:
  static __m128i Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static std::uint64_t Bits(__m128i v) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
  }
  // 0xFF in byte i when a candidate starts at p + i, for the 16 starts from
  // p. Reads p[0, 16) and p[m - 1, m + 15).
  __m128i Starts16(const char* p) const {
    const __m128i a = _mm_cmpeq_epi8(Load(p), first_);
    return _mm_and_si128(a, _mm_cmpeq_epi8(Load(p + m_ - 1), last_));
  }

  const char* p_;                // the next start not yet compared
  const char* const limit_;  // one past the last start the needle fits at
  const std::size_t m_;
  const char firstByte_;
  const char lastByte_;
  const __m128i first_;
  const __m128i last_;
};

using CandidateScan = Sse2CandidateScan;
#else
using CandidateScan = PlainCandidateScan;
#endif
