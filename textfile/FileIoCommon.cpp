// The parts of the platform layer that are the same everywhere: the handle's
// ownership and the test seams.
#include "FileIo.h"

#include "FileIoFaults.h"

#include <cstdint>
#include <utility>

namespace fileio {

namespace {
constexpr std::size_t kNormalBlockSize = 1 << 16;  // large blocks: few system calls
std::size_t g_testBlockSize = 0;  // 0: the normal sizes
std::int64_t g_writeBudget = -1;  // bytes until writes fail; -1: never
int g_writeFailuresLeft = -1;     // failures before writes work again; -1: no end
int g_closesUntilFault = 0;  // the close that fails, counting from 1; 0: none
std::function<void(const char*)> g_beforeOpenForWriting;
}  // namespace

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close(*this);
    handle_ = other.Release();
  }
  return *this;
}

File::~File() { Close(*this); }

void FailWritesAfterForTesting(std::int64_t bytes) { FailWritesAfterForTesting(bytes, -1); }
void FailWritesAfterForTesting(std::int64_t bytes, int failures) {
  g_writeBudget = bytes;
  g_writeFailuresLeft = failures;
}
void FailNextCloseForTesting(bool fail) { g_closesUntilFault = fail ? 1 : 0; }
void FailCloseAfterForTesting(int closes) { g_closesUntilFault = closes + 1; }
void SetBlockSizeForTesting(std::size_t bytes) { g_testBlockSize = bytes; }
std::size_t BlockSize() { return g_testBlockSize ? g_testBlockSize : kNormalBlockSize; }
std::size_t ReadBlockSize() { return g_testBlockSize ? g_testBlockSize : SIZE_MAX; }

std::size_t AllowedWrite(std::size_t size, bool* failAfter) {
  *failAfter = false;
  if (g_writeBudget < 0) return size;
  if (static_cast<std::uint64_t>(g_writeBudget) >= size) {
    g_writeBudget -= static_cast<std::int64_t>(size);
    return size;
  }
  const std::size_t allowed = static_cast<std::size_t>(g_writeBudget);
  g_writeBudget = 0;
  *failAfter = true;
  if (g_writeFailuresLeft > 0 && --g_writeFailuresLeft == 0) g_writeBudget = -1;
  return allowed;
}

bool TakeCloseFault() {
  return g_closesUntilFault > 0 && --g_closesUntilFault == 0;
}

void BeforeOpenForWritingForTesting(std::function<void(const char* path)> hook) {
  g_beforeOpenForWriting = std::move(hook);
}

void RunBeforeOpenForWriting(const char* path) {
  if (g_beforeOpenForWriting) g_beforeOpenForWriting(path);
}

}  // namespace fileio
