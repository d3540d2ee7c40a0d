// The UTF-8 check's wide way (Encoding.cpp): whole blocks of 64 bytes at a
// time, with vector instructions, where engine/arch/Vectors.h says they may
// be used (SSE2; AVX2, chosen at run time by CpuHasAvx2()). Every rule of a well-formed sequence is checked from a
// byte back to the three before it, so a block needs no state from the one
// before: a sequence cut by a block's end is whole when the next block looks
// back at it.
#pragma once

#include <cstddef>

#include "engine/arch/Vectors.h"

#ifdef SOLMINA_SSE2

// Checks b[from, to) (from >= 3, to - from a multiple of 64), where no
// sequence that starts before from is still open at from, by the table of
// well-formed sequences: a continuation byte (80..BF) exactly where one is
// due, no lead that no sequence has (C0, C1, F5..FF) and the narrower second
// bytes after E0, ED, F0, F4. What is left to the caller: a sequence that
// the last three bytes open and to cuts, and the last byte itself as a lead
// (its continuation bytes, or a lead no sequence has there, are judged when
// the bytes after it come). Returns false at a fault; sets *seen when a byte
// of 0x80 or above is among them (left alone otherwise). With SSE2, 16
// bytes to a vector.
bool Utf8BlocksWellFormedSse2(const unsigned char* b, std::size_t from, std::size_t to, bool* seen);

// With AVX2, 32 bytes to a vector: built where SOLMINA_AVX2 is, used when
// CpuHasAvx2().
#ifdef SOLMINA_AVX2
bool Utf8BlocksWellFormedAvx2(const unsigned char* b, std::size_t from, std::size_t to, bool* seen);
#endif

#endif
