// See StreamRead.h. The bytes go straight into the string, a block at a
// time; a pipe's reads stop short anywhere, so only a read of 0 ends it.
#include "textfile/StreamRead.h"

#include <new>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 16;

}  // namespace

TextReadStatus ReadStreamBytes(fileio::FileSystem& files, const char* path, std::string& bytes) {
  bytes.clear();
  fileio::File file = files.OpenStreamForReading(path);
  if (!file.IsOpen()) return TextReadStatus::CannotOpen;
  try {
    for (;;) {
      const std::size_t got = bytes.size();
      if (got > kMostFileBytes) {
        bytes.clear();
        return TextReadStatus::TooLong;
      }
      bytes.resize(got + kBlock);
      const std::int64_t n = files.ReadSome(file, &bytes[got], kBlock);
      bytes.resize(got + static_cast<std::size_t>(n > 0 ? n : 0));
      if (n < 0) return TextReadStatus::ReadFailed;
      if (n == 0) return TextReadStatus::Ok;
    }
  } catch (const std::bad_alloc&) {
    bytes.clear();
    bytes.shrink_to_fit();
    return TextReadStatus::TooLong;
  }
}
