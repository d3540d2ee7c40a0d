// See FileBuffer.h: huge pages are only advised, never required.
#include "FileBuffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

std::unique_ptr<char[]> NewFileBuffer(std::size_t size) {
  std::unique_ptr<char[]> buffer(new char[size]);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only whole huge pages inside the buffer are advised; the edges stay as
  // they are, so the advice never reaches memory the buffer does not own.
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (size >= 2 * kHugePage) {
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.get());
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#endif
  return buffer;
}
