// The thin platform layer under the text files: open, read, write, close with
// the same meaning on Windows (CreateFileA and friends) and POSIX. Every
// write and close reports failure. Paths are passed to the system unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace fileio {

class File {
 public:
  File() = default;
  explicit File(std::intptr_t handle) : handle_(handle) {}
  File(File&& other) noexcept : handle_(other.Release()) {}
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();  // closes a file still open, ignoring the result

  bool IsOpen() const { return handle_ != kInvalid; }
  std::intptr_t Handle() const { return handle_; }
  std::intptr_t Release() {
    std::intptr_t h = handle_;
    handle_ = kInvalid;
    return h;
  }

  static constexpr std::intptr_t kInvalid = -1;

 private:
  std::intptr_t handle_ = kInvalid;
};

// Read access, others may read and write; fails on a missing path, a
// directory or a device (only regular files are text files). size, when not
// null, receives the file's size (from the same look at the file that tells
// it is a regular one), or -1 when the system did not say.
File OpenForReading(const char* path, std::int64_t* size = nullptr);
// Write access, others may read and write; creates the file with normal
// attributes or cuts it to length 0. Fails on a directory (and, on POSIX, on
// a FIFO without a reader, without waiting), but does not look at the kind
// of file otherwise: it is for paths just read with OpenForReading, and
// spares each rewrite that system call.
File OpenForWriting(const char* path);
// Write access to a new file; fails when path exists (never overwrites).
File CreateNew(const char* path);

// Size in bytes of an open file, or -1.
std::int64_t SizeOf(const File& file);
// Reads up to size bytes: the count read, 0 at the end, -1 on failure.
std::int64_t ReadSome(const File& file, void* buffer, std::size_t size);
// Writes all size bytes, retrying short writes; false on failure.
bool WriteAll(const File& file, const void* data, std::size_t size);

// Closes the file; false when the system reports the close failed.
bool Close(File& file);

// Test seams: make writes fail after a number of bytes (over all files, from
// the call on), or make the next close fail. A negative limit turns the
// write fault off. Reading and the block size of reads and writes can be
// made small to put block boundaries everywhere.
void FailWritesAfterForTesting(std::int64_t bytes);
// As above, but only `failures` writes fail; later writes work again (a fault
// that passes: a rewrite fails while putting the original back works).
void FailWritesAfterForTesting(std::int64_t bytes, int failures);
void FailNextCloseForTesting(bool fail);
// Makes the close after the next `closes` closes fail (0: the next one), to
// reach a close that follows others, such as a rewrite's after its read's.
void FailCloseAfterForTesting(int closes);
void SetBlockSizeForTesting(std::size_t bytes);  // 0: the normal sizes
// Bytes per write call: 64 KiB, few calls, and never one call for a whole
// large file, which makes the system throttle it at once.
std::size_t BlockSize();
// Bytes asked for per read call: a whole file at once, unless a test set a
// block size.
std::size_t ReadBlockSize();
// Calls hook with the path first thing in every OpenForWriting (an empty
// function: none), so that a test can change the file system between a
// file's read and its rewrite, as another program could.
void BeforeOpenForWritingForTesting(std::function<void(const char* path)> hook);

}  // namespace fileio
