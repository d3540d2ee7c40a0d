// Windows side of the platform layer: the ANSI file functions, so that an
// 8-bit path is taken in the system's code page exactly as the list holds it.
#include <windows.h>

#include "FileIo.h"
#include "FileIoFaults.h"

namespace fileio {

namespace {
HANDLE H(const File& file) { return reinterpret_cast<HANDLE>(file.Handle()); }

File Wrap(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) return File();
  File file(reinterpret_cast<std::intptr_t>(h));
  if (GetFileType(h) != FILE_TYPE_DISK) return File();  // a device is not a text file
  return file;
}

// File::kInvalid is -1, the value of INVALID_HANDLE_VALUE.
static_assert(sizeof(HANDLE) == sizeof(std::intptr_t), "a handle fits the holder");
}  // namespace

File OpenForReading(const char* path, std::int64_t* size) {
  if (size) *size = -1;
  // A directory cannot be opened without FILE_FLAG_BACKUP_SEMANTICS: it fails.
  File file = Wrap(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (size && file.IsOpen()) *size = SizeOf(file);
  return file;
}

File OpenForWriting(const char* path) {
  RunBeforeOpenForWriting(path);
  // No look at the file's kind: the run opens for writing only what it has
  // just read as a disk file.
  const HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? File() : File(reinterpret_cast<std::intptr_t>(h));
}

File CreateNew(const char* path) {
  return Wrap(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::int64_t SizeOf(const File& file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(H(file), &size)) return -1;
  return size.QuadPart;
}

std::int64_t ReadSome(const File& file, void* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!ReadFile(H(file), buffer, want, &got, nullptr)) return -1;
  return got;
}

bool WriteAll(const File& file, const void* data, std::size_t size) {
  bool failAfter = false;
  std::size_t allowed = AllowedWrite(size, &failAfter);
  const char* p = static_cast<const char*>(data);
  while (allowed > 0) {
    const DWORD want = allowed > 0x40000000 ? 0x40000000 : static_cast<DWORD>(allowed);
    DWORD put = 0;
    if (!WriteFile(H(file), p, want, &put, nullptr) || put == 0) return false;
    p += put;
    allowed -= put;
  }
  return !failAfter;
}

bool Close(File& file) {
  if (!file.IsOpen()) return true;
  HANDLE h = reinterpret_cast<HANDLE>(file.Release());
  const bool injected = TakeCloseFault();
  return CloseHandle(h) != 0 && !injected;
}

}  // namespace fileio
