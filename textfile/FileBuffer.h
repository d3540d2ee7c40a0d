// Buffers that hold a whole file or text, allocated with the array form of
// new (release with delete[] or a unique_ptr<char[]>).
#pragma once

#include <cstddef>
#include <memory>

// A new buffer of size bytes, contents undefined. Touching fresh memory costs
// a page fault per page (51200 for a 200 MB text); large buffers are therefore
// advised to use huge pages where the system offers them (Linux), which makes
// reading a large file several times faster. Elsewhere a plain allocation.
std::unique_ptr<char[]> NewFileBuffer(std::size_t size);
