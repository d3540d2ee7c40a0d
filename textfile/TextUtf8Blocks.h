// The text form and the UTF-8 block rule taken together over the same
// blocks of 64 bytes, each vector loaded once for both: the text-form scan
// runs them on the reader's stretches when it also learns the encoding.
// Only blocks that hold by both rules and have none of the bytes that the
// UTF-8 check's narrower rules judge (C0, C1, E0, ED, F0..FF) pass here;
// any other block is left to each rule's own exact way.
#pragma once

#include <cstddef>

#include "engine/arch/Vectors.h"

// Takes the blocks of b[from, to) (from >= 3, to - from a multiple of 64;
// b[from - 3, from) are read, not judged) in order while each is clean:
// every LF with a CR before it (the one at from - 1 included), no CR
// without an LF after it within the blocks, no NUL, no 0x1A, and no fault
// and no rare byte by the UTF-8 block rule (from 1 byte before it on, as
// Utf8Blocks.h). Returns the start of the first block that is not clean, or
// to. Sets *seen when a byte of 0x80 or above is among the clean blocks
// (left alone otherwise).
using TextUtf8BlocksWay = std::size_t (*)(const unsigned char* b, std::size_t from, std::size_t to, bool* seen);

#ifdef SOLMINA_SSE2
// 16 bytes to a vector.
std::size_t TextUtf8BlocksSse2(const unsigned char* b, std::size_t from, std::size_t to, bool* seen);
#endif
#ifdef SOLMINA_AVX2
// 32 bytes to a vector; only where CpuHasAvx2().
std::size_t TextUtf8BlocksAvx2(const unsigned char* b, std::size_t from, std::size_t to, bool* seen);
#endif

// The widest way this build and processor have, or null where there is none.
TextUtf8BlocksWay WidestTextUtf8BlocksWay();
