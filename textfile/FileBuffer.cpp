// See FileBuffer.h: huge pages are only advised, never required.
#include "textfile/FileBuffer.h"

#include <cstdint>
#include <cstring>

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

namespace {
constexpr std::size_t kGranule = std::size_t{64} << 10;

std::size_t RoundedUp(std::size_t size) {
  const std::size_t rounded = (size + kGranule - 1) & ~(kGranule - 1);
  return rounded >= size ? rounded : size;  // no wrap near the top
}
}  // namespace

char* FileBuffer::Reserve(std::size_t size) {
  if (size > capacity_) {
    data_.reset();  // the old block goes first: never both at once
    capacity_ = 0;
    const std::size_t rounded = RoundedUp(size);
    data_ = NewFileBuffer(rounded);
    capacity_ = rounded;
  }
  return data_.get();
}

char* FileBuffer::Grow(std::size_t size, std::size_t kept) {
  if (size > capacity_) {
    const std::size_t rounded = RoundedUp(size);
    std::unique_ptr<char[]> larger = NewFileBuffer(rounded);
    if (kept > 0) std::memcpy(larger.get(), data_.get(), kept);
    data_ = std::move(larger);
    capacity_ = rounded;
  }
  return data_.get();
}

std::unique_ptr<char[]> FileBuffer::Release() {
  capacity_ = 0;
  return std::move(data_);
}
