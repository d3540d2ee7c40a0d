// Internal to the platform layer: how the test seams reach the real calls.
#pragma once

#include <cstddef>

namespace fileio {
// How many of size bytes a write may really write; *failAfter is set when
// the write must then fail (an injected full disk).
std::size_t AllowedWrite(std::size_t size, bool* failAfter);
// True for the close that FailNextCloseForTesting or FailCloseAfterForTesting
// chose, once.
bool TakeCloseFault();
// Runs the hook of BeforeOpenForWritingForTesting, if one is set.
void RunBeforeOpenForWriting(const char* path);
}  // namespace fileio
