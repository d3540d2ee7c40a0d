// The UTF-8 check's wide way (Encoding.cpp): whole blocks of 64 bytes at a
// time, with vector instructions, where the processor has them (SSE2 on
// every x86_64 build; AVX2, chosen at run time, where it is there and the
// build can use it). Every rule of a well-formed sequence is checked from a
// byte back to the three before it, so a block needs no state from the one
// before: a sequence cut by a block's end is whole when the next block looks
// back at it.
#pragma once

#include <cstddef>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define SOLMINA_UTF8_BLOCKS 1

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

// With AVX2, 32 bytes to a vector: built by GCC and Clang for x86_64, but
// not for Windows, where the compiler does not align its stack for 32-byte
// values that it may spill there; used when the processor has AVX2.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && !defined(_WIN32)
#define SOLMINA_UTF8_AVX2 1
bool Utf8BlocksWellFormedAvx2(const unsigned char* b, std::size_t from, std::size_t to, bool* seen);
bool ProcessorHasAvx2();
#endif

#endif
