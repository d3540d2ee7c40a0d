// Which vector instructions the code may use: the one place that decides it
// for every folder (the search's candidates, the UTF-8 check, the text
// form). Two flags, each set to 1 or left undefined:
//   SOLMINA_SSE2  the build targets SSE2, so 16-byte vectors may be used
//                 unconditionally (every x86_64 build; 32-bit x86 builds get
//                 -msse2 from CMakeLists.txt; MSVC has it by default).
//   SOLMINA_AVX2  the build also holds 32-byte ways, compiled for AVX2 by
//                 SOLMINA_TARGET_AVX2 one function at a time, and taken only
//                 where CpuHasAvx2(): GCC and Clang for x86_64, not for
//                 Windows, where the compiler does not align its stack for
//                 32-byte values that it may spill there.
// Also the index of a mask's lowest set bit, which each vector way needs.
#pragma once

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define SOLMINA_SSE2 1
#include <emmintrin.h>
#endif

#if defined(SOLMINA_SSE2) && (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && !defined(_WIN32)
#define SOLMINA_AVX2 1
#define SOLMINA_TARGET_AVX2 __attribute__((target("avx2")))
#include <immintrin.h>
#endif

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

// Whether the AVX2 ways may run: the build has them (SOLMINA_AVX2) and the
// processor has AVX2. Asked of the processor once, on the first call; false
// wherever the build has no AVX2 way.
bool CpuHasAvx2();

// The index of the lowest set bit of a non-zero mask.
inline unsigned LowestBit(std::uint64_t mask) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long index;
  if (static_cast<std::uint32_t>(mask) != 0) {
    _BitScanForward(&index, static_cast<std::uint32_t>(mask));
    return static_cast<unsigned>(index);
  }
  _BitScanForward(&index, static_cast<std::uint32_t>(mask >> 32));
  return static_cast<unsigned>(index) + 32;
#elif defined(__GNUC__)
  return static_cast<unsigned>(__builtin_ctzll(mask));
#else
  unsigned i = 0;
  for (; !(mask & 1); mask >>= 1) ++i;
  return i;
#endif
}

// The same for a mask of 32 bits (one bit scan on 32-bit x86 too).
inline unsigned LowestBit32(std::uint32_t mask) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long index;
  _BitScanForward(&index, mask);
  return static_cast<unsigned>(index);
#elif defined(__GNUC__)
  return static_cast<unsigned>(__builtin_ctz(mask));
#else
  return LowestBit(mask);
#endif
}
