// See FileRead.h. The room asked for by the read that brings in the end of a
// file is larger than what is left of it, so that read also tells that the
// file ended.
#include "textfile/FileRead.h"

#include <cstdint>
#include <limits>

#include "textfile/TextRules.h"
#include "textfile/WorkStop.h"

namespace {

constexpr std::size_t kMaxBytes = kMostFileBytes;
static_assert(kMaxBytes == static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()), "a signed 32-bit count");
constexpr std::size_t kGrowth = std::size_t{1} << 16;
// Small enough to stay in the second-level cache until the scanner has seen it.
constexpr std::size_t kSlice = std::size_t{256} << 10;

TextReadStatus ReadAll(fileio::FileSystem& files, const fileio::File& file, std::int64_t measured,
                       FileBuffer& buffer, std::size_t& got, FormScanner* scanner, ReadObserver* observer,
                       WorkStop* stop) {
  if (measured > static_cast<std::int64_t>(kMaxBytes)) return TextReadStatus::TooLong;
  const std::size_t hint = measured > 0 ? static_cast<std::size_t>(measured) : 0;
  char* data = buffer.Reserve(hint + 1);
  const std::size_t block = files.ReadBlockSize();
  for (;;) {
    if (got == buffer.Capacity()) {
      // Full: the file grew since it was measured (or its size was unknown).
      if (observer) observer->Moving();
      data = buffer.Grow(got + got / 2 + kGrowth, got);
    }
    std::size_t want = buffer.Capacity() - got;
    if (want > kMaxBytes + 1 - got) want = kMaxBytes + 1 - got;  // one past the limit tells
    // A slice, unless the rest of the measured size fits in one: then all the
    // room, so the read that brings the end in also tells it is the end.
    if ((scanner || observer || stop) && !(got < hint && hint - got <= kSlice) && want > kSlice) want = kSlice;
    if (want > block) want = block;
    const std::int64_t n = files.ReadSome(file, data + got, want);
    if (n < 0) return TextReadStatus::ReadFailed;
    if (scanner) scanner->Feed(data + got, static_cast<std::size_t>(n));
    got += static_cast<std::size_t>(n);
    if (observer && n > 0) observer->Arrived(data, got, hint);
    if (got > kMaxBytes) return TextReadStatus::TooLong;
    if (n == 0) return TextReadStatus::Ok;
    if (static_cast<std::size_t>(n) < want && got >= hint) return TextReadStatus::Ok;
    if (StopsAfter(stop, static_cast<std::size_t>(n))) return TextReadStatus::Stopped;
  }
}

}  // namespace

TextReadStatus ReadWholeFile(fileio::FileSystem& files, const char* path, FileBuffer& buffer,
                             std::size_t* size, FormScanner* scanner, ReadObserver* observer,
                             std::optional<fileio::FileIdentity>* identity, WorkStop* stop) {
  *size = 0;
  if (identity) identity->reset();
  std::int64_t measured = -1;
  fileio::File file = files.OpenForReading(path, &measured);
  if (!file.IsOpen()) return TextReadStatus::CannotOpen;
  fileio::FileIdentity found;
  if (identity && files.IdentityOf(file, found)) *identity = found;
  std::size_t got = 0;
  const TextReadStatus status = ReadAll(files, file, measured, buffer, got, scanner, observer, stop);
  files.Close(file);
  if (status == TextReadStatus::Ok) *size = got;
  return status;
}
