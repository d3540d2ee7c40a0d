// The Windows file system: the ANSI file functions, so that an 8-bit path
// is taken in the system's code page exactly as the list holds it.
#include <windows.h>

#include "FileSystem.h"

namespace fileio {

namespace {

HANDLE H(const File& file) { return reinterpret_cast<HANDLE>(file.Handle()); }

// Keeps h only when it is a disk file: a device is not a text file.
File DiskFile(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) return File();
  File file(reinterpret_cast<std::intptr_t>(h));
  if (GetFileType(h) != FILE_TYPE_DISK) return File();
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
    File file = DiskFile(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (size && file.IsOpen()) *size = SizeOf(file);
    return file;
  }

  File OpenForWriting(const char* path) override {
    // No look at the file's kind: the run opens for writing only what it
    // has just read as a disk file. OPEN_EXISTING, not CREATE_ALWAYS: the
    // file is not cut (it is written over, then SetLength ends it), keeps
    // its attributes and streams, and a hidden or system file opens too.
    // OPEN_ALWAYS, which may create, only when the file is gone.
    HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND)
      h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? File() : File(reinterpret_cast<std::intptr_t>(h));
  }

  File CreateNew(const char* path) override {
    return DiskFile(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  }

  std::int64_t SizeOf(const File& file) override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(H(file), &size)) return -1;
    return size.QuadPart;
  }

  std::int64_t ReadSome(const File& file, void* buffer, std::size_t size) override {
    DWORD got = 0;
    const DWORD want = size > kMaxCall ? kMaxCall : static_cast<DWORD>(size);
    if (!ReadFile(H(file), buffer, want, &got, nullptr)) return -1;
    return got;
  }

  bool WriteAll(const File& file, const void* data, std::size_t size) override {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      const DWORD want = size > kMaxCall ? kMaxCall : static_cast<DWORD>(size);
      DWORD put = 0;
      if (!WriteFile(H(file), p, want, &put, nullptr) || put == 0) return false;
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
    return CloseHandle(reinterpret_cast<HANDLE>(file.Release())) != 0;
  }

  bool Exists(const char* path) override {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
  }

  bool Remove(const char* path) override { return DeleteFileA(path) != 0; }
};

}  // namespace

void File::CloseQuietly() {
  if (IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(Release()));
}

FileSystem& SystemFileSystem() {
  static Win32FileSystem files;
  return files;
}

}  // namespace fileio
