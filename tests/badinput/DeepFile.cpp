// DeepFile on both platforms: POSIX steps through the chain with openat and
// friends; Windows uses wide \\?\ paths, which have no MAX_PATH limit.
#include "tests/badinput/DeepFile.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// An array, not a pointer, so that sizeof gives 9 with the closing NUL and the length checks below
// can subtract 1 to get 8.
constexpr char kFileName[] = "deep.txt";
#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif
}  // namespace

#ifdef _WIN32

namespace {
// The \\?\ form of an ASCII path.
std::wstring Extended(const std::string& path) {
  // Windows takes a path in this form as it stands, without resolving '/', "." or "..", so it must
  // be absolute and use backslashes alone.
  return L"\\\\?\\" + std::wstring(path.begin(), path.end());
}
}  // namespace

DeepFile::DeepFile(const std::string& base, std::size_t pathLength, std::size_t nameLength,
                   const std::string& bytes)
    : base_(base), path_(base) {
  // Counts the separator and the 8-byte file name still to come. With a 20-byte base, pathLength
  // 300 and nameLength 100, the path grows to 121, 222 and 323 bytes; 323 + 9 is enough, and the
  // file's path ends at 332.
  while (path_.size() + 1 + sizeof kFileName - 1 < pathLength) {
    folders_.push_back(std::string(nameLength, 'd'));
    path_ += kSeparator + folders_.back();
    if (!CreateDirectoryW(Extended(path_).c_str(), nullptr))
      throw std::runtime_error("cannot make folder, error " + std::to_string(GetLastError()));
  }
  path_ += kSeparator + std::string(kFileName);
  // CREATE_NEW fails if the file exists, so nothing already there is overwritten.
  HANDLE h = CreateFileW(Extended(path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make the deep file");
  DWORD put = 0;
  const bool written = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                       put == bytes.size();
  CloseHandle(h);
  if (!written) throw std::runtime_error("cannot write the deep file");
}

DeepFile::~DeepFile() {
  std::string path = path_;
  DeleteFileW(Extended(path).c_str());
  for (std::size_t i = folders_.size(); i > 0; --i) {
    // The first cut drops the file name and each later one a folder, so folders go innermost
    // first, each emptied by the step before, and base stays.
    path.resize(path.rfind(kSeparator));
    RemoveDirectoryW(Extended(path).c_str());
  }
}

std::string DeepFile::Bytes() const {
  HANDLE h = CreateFileW(Extended(path_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char block[4096];
  DWORD got = 0;
  while (ReadFile(h, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
  CloseHandle(h);
  return bytes;
}

#else

namespace {
// The folder that the first `depth` names lead to from base, opened; -1 on
// failure.
int OpenFolder(const std::string& base, const std::vector<std::string>& names,
               std::size_t depth) {
  int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t i = 0; fd >= 0 && i < depth; ++i) {
    // next is opened relative to fd, so fd can be closed only afterwards. A failed step leaves -1,
    // which ends the loop with no folder left open.
    const int next = ::openat(fd, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  return fd;
}
}  // namespace

DeepFile::DeepFile(const std::string& base, std::size_t pathLength, std::size_t nameLength,
                   const std::string& bytes)
    : base_(base), path_(base) {
  int fd = OpenFolder(base_, folders_, 0);
  while (fd >= 0 && path_.size() + 1 + sizeof kFileName - 1 < pathLength) {
    folders_.push_back(std::string(nameLength, 'd'));
    path_ += kSeparator + folders_.back();
    const bool made = ::mkdirat(fd, folders_.back().c_str(), 0777) == 0;
    // A folder that cannot be made or opened turns fd into -1, which ends the loop and reaches the
    // throw below.
    const int next = made ? ::openat(fd, folders_.back().c_str(), O_RDONLY | O_DIRECTORY) : -1;
    ::close(fd);
    fd = next;
  }
  if (fd < 0) throw std::runtime_error("cannot make the deep folders");
  path_ += kSeparator + std::string(kFileName);
  const int file = ::openat(fd, kFileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ::close(fd);
  if (file < 0) throw std::runtime_error("cannot make the deep file");
  const bool written = ::write(file, bytes.data(), bytes.size()) ==
                       static_cast<ssize_t>(bytes.size());
  ::close(file);
  if (!written) throw std::runtime_error("cannot write the deep file");
}

DeepFile::~DeepFile() {
  // Innermost first, since only an empty folder can be removed. With two folders, depth 3 removes
  // the file, 2 the second folder from inside the first, and 1 the first from base.
  for (std::size_t depth = folders_.size() + 1; depth > 0; --depth) {
    const int fd = OpenFolder(base_, folders_, depth - 1);
    if (fd < 0) continue;
    if (depth - 1 == folders_.size())
      ::unlinkat(fd, kFileName, 0);
    else
      ::unlinkat(fd, folders_[depth - 1].c_str(), AT_REMOVEDIR);
    ::close(fd);
  }
}

std::string DeepFile::Bytes() const {
  const int fd = OpenFolder(base_, folders_, folders_.size());
  const int file = fd < 0 ? -1 : ::openat(fd, kFileName, O_RDONLY | O_CLOEXEC);
  // The open file no longer needs its folder's descriptor.
  if (fd >= 0) ::close(fd);
  if (file < 0) return "<missing>";
  std::string bytes;
  char block[4096];
  ssize_t got;
  while ((got = ::read(file, block, sizeof block)) > 0) bytes.append(block, static_cast<std::size_t>(got));
  ::close(file);
  return bytes;
}

#endif
