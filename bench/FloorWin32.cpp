// The floor of the benchmark on Windows (run under Wine by bench/run.sh):
// the least any in-place rewrite must do there. Reads each file whole with
// ReadFile into one buffer, kept and grown across files (each fresh page
// written once first), then writes it back unchanged over its own blocks:
// CreateFileA (OPEN_EXISTING: not cut), WriteFile in blocks of 64 KB, as
// solmina's writer hands them on, then SetEndOfFile at its size, as a
// rewrite whose file may shrink must. Paths are code page 932 bytes, as
// solmina takes them. Windows only.
//
// Usage: FloorWin32 FILE...
#include <windows.h>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<char[]> buffer;
DWORD capacity = 0;

bool ReadWhole(const char* path, DWORD& size) {
  HANDLE in = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length;
  bool ok = GetFileSizeEx(in, &length) && length.QuadPart < 0x7FFFFFFF;
  if (ok && static_cast<DWORD>(length.QuadPart) > capacity) {
    capacity = static_cast<DWORD>(length.QuadPart);
    buffer.reset(new char[capacity]);
    // A byte written in each fresh page before the read puts the file there,
    // as solmina's reader does: under Wine a read into fresh pages faults
    // on each twice (bench/README.md, "Windows").
    for (DWORD at = 0; at < capacity; at += 4096) buffer[at] = 0;
  }
  size = 0;
  while (ok && size < length.QuadPart) {
    DWORD got = 0;
    ok = ReadFile(in, buffer.get() + size, static_cast<DWORD>(length.QuadPart) - size, &got, nullptr) &&
         got > 0;
    size += got;
  }
  CloseHandle(in);
  return ok;
}

bool WriteWhole(const char* path, DWORD size) {
  HANDLE out = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  constexpr DWORD kBlock = 1 << 16;
  bool ok = true;
  for (DWORD done = 0; ok && done < size;) {
    DWORD put = 0;
    ok = WriteFile(out, buffer.get() + done, size - done < kBlock ? size - done : kBlock, &put, nullptr) &&
         put > 0;
    done += put;
  }
  LARGE_INTEGER end;
  end.QuadPart = size;
  ok = ok && SetFilePointerEx(out, end, nullptr, FILE_BEGIN) && SetEndOfFile(out);
  return CloseHandle(out) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    DWORD size = 0;
    if (!ReadWhole(argv[i], size) || !WriteWhole(argv[i], size)) {
      std::fprintf(stderr, "FloorWin32: %s: failed\n", argv[i]);
      failed = 1;
    }
  }
  return failed;
}
