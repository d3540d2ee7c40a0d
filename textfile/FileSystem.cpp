// The handle's ownership, the same on every platform.
#include "textfile/FileSystem.h"

namespace fileio {

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    CloseQuietly();
    handle_ = other.Release();
  }
  return *this;
}

}  // namespace fileio
