// The Windows file system: the W file functions, on each path turned from
// the program's form (UTF-8) into UTF-16 by SystemPath, which also gives a
// long path the \\?\ prefix. Nothing depends on the system's code page.
#include <windows.h>

#include <string>
#include <utility>

#include "textfile/FileSystem.h"
#include "textfile/PathText.h"

namespace fileio {

namespace {

HANDLE H(const File& file) { return reinterpret_cast<HANDLE>(file.Handle()); }

// Keeps h only when it is a disk file: a device is not a text file (the
// last error is then ERROR_SUCCESS: kNotARegularFile for the caller).
File DiskFile(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) return File();
  File file(reinterpret_cast<std::intptr_t>(h));
  if (GetFileType(h) != FILE_TYPE_DISK) {
    SetLastError(ERROR_SUCCESS);
    return File();
  }
  return file;
}

// File::kInvalid is -1, the value of INVALID_HANDLE_VALUE.
static_assert(sizeof(HANDLE) == sizeof(std::intptr_t), "a handle fits the holder");

// One ReadFile or WriteFile call moves at most this much.
constexpr DWORD kMaxCall = 0x40000000;

class Win32FileSystem final : public FileSystem {
 public:
  File OpenForReading(const char* path, std::int64_t* size) override {
    if (size) *size = -1;
    // A directory cannot be opened without FILE_FLAG_BACKUP_SEMANTICS: it fails.
    File file = DiskFile(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
      const DWORD code = GetLastError();
      return Failed(code == ERROR_SUCCESS ? kNotARegularFile : static_cast<int>(code));
    }
    if (size) *size = SizeOf(file);
    return file;
  }

  File OpenForWriting(const char* path) override {
    // No look at the file's kind: the run opens for writing only what it
    // has just read as a disk file. OPEN_EXISTING, not CREATE_ALWAYS: the
    // file is not cut (it is written over, then SetLength ends it), keeps
    // its attributes and streams, and a hidden or system file opens too.
    // OPEN_ALWAYS, which may create, only when the file is gone.
    const std::wstring wide = SystemPath(path);
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND)
      h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? Failed() : File(reinterpret_cast<std::intptr_t>(h));
  }

  File CreateNew(const char* path) override {
    File file = DiskFile(CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsOpen() ? std::move(file) : Failed();
  }

  std::int64_t SizeOf(const File& file) override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(H(file), &size)) return -1;
    return size.QuadPart;
  }

  std::int64_t ReadSome(const File& file, void* buffer, std::size_t size) override {
    DWORD got = 0;
    const DWORD want = size > kMaxCall ? kMaxCall : static_cast<DWORD>(size);
    if (!ReadFile(H(file), buffer, want, &got, nullptr)) return Failed(), -1;
    return got;
  }

  bool WriteAll(const File& file, const void* data, std::size_t size) override {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      const DWORD want = size > kMaxCall ? kMaxCall : static_cast<DWORD>(size);
      DWORD put = 0;
      if (!WriteFile(H(file), p, want, &put, nullptr) || put == 0) return Failed(), false;
      p += put;
      size -= put;
    }
    return true;
  }

  bool SetLength(const File& file, std::int64_t length) override {
    LARGE_INTEGER at;
    at.QuadPart = length;
    return SetFilePointerEx(H(file), at, nullptr, FILE_BEGIN) && SetEndOfFile(H(file));
  }

  bool Close(File& file) override {
    if (!file.IsOpen()) return true;
    return CloseHandle(reinterpret_cast<HANDLE>(file.Release())) != 0 || (Failed(), false);
  }

  bool Exists(const char* path) override {
    return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  bool Remove(const char* path) override { return DeleteFileW(SystemPath(path).c_str()) != 0 || (Failed(), false); }

  // A link at to is replaced as a name; a read-only file there is refused.
  bool MoveOver(const char* from, const char* to) override {
    return MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0 || (Failed(), false);
  }

  // FILETIME's count: 100-nanosecond steps since 1601.
  bool GetLastWriteTime(const char* path, std::int64_t* time) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) return Failed(), false;
    *time = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                      data.ftLastWriteTime.dwLowDateTime);
    return true;
  }

  bool SetLastWriteTime(const char* path, std::int64_t time) override {
    const HANDLE h = CreateFileW(SystemPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failed(), false;
    FILETIME written;
    written.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time) & 0xFFFFFFFFu);
    written.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time) >> 32);
    const bool set = SetFileTime(h, nullptr, nullptr, &written) != 0;
    if (!set) Failed();
    CloseHandle(h);
    return set;
  }

  int LastError() const override { return lastError_; }

 private:
  // Records why a call failed (the thread's last error unless given);
  // gives the failed open's result.
  File Failed(int code = static_cast<int>(GetLastError())) {
    lastError_ = code;
    return File();
  }

  int lastError_ = 0;
};

}  // namespace

void File::CloseQuietly() {
  if (IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(Release()));
}

FileSystem& SystemFileSystem() {
  static Win32FileSystem files;
  return files;
}

std::string ErrorText(int code) {
  if (code == kNotARegularFile) return "not a regular file";
  if (code == 0) return std::string();
  wchar_t* message = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring wide = n > 0 && message ? std::wstring(message, n) : std::wstring();
  if (message) LocalFree(message);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' ||
                           wide.back() == L'.'))
    wide.pop_back();
  if (wide.empty()) return "error " + std::to_string(code);
  // UTF-8, as the paths beside it are.
  return PathFromWide(wide);
}

}  // namespace fileio
