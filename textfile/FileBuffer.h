// Buffers that hold a whole file or text, allocated with the array form of
// new (release with delete[] or a unique_ptr<char[]>), never zeroed.
#pragma once

#include <cstddef>
#include <memory>

// A new buffer of size bytes, contents undefined. Touching fresh memory costs
// a page fault per page (51200 for a 200 MB text); large buffers are therefore
// advised to use huge pages where the system offers them (Linux), which makes
// reading a large file several times faster. Elsewhere a plain allocation.
std::unique_ptr<char[]> NewFileBuffer(std::size_t size);

// A buffer kept from file to file, so that a run over many files allocates
// only for a file larger than every one before it: a new block is taken when
// more room is asked for than it has, rounded up to 64 KiB so that files of
// about the same size share one.
class FileBuffer {
 public:
  // Room for at least size bytes; the contents are undefined afterwards.
  char* Reserve(std::size_t size);
  // Room for at least size bytes, keeping the first kept bytes.
  char* Grow(std::size_t size, std::size_t kept);

  char* Data() { return data_.get(); }
  const char* Data() const { return data_.get(); }
  std::size_t Capacity() const { return capacity_; }
  // Hands the block over; the buffer is empty afterwards.
  std::unique_ptr<char[]> Release();

 private:
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
};
