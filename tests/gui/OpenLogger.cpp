// A stand-in for "the program associated with a file", for the test of the
// real shell call: writes the path it was started with (UTF-8 of its wide
// argument, so that any name comes through) to "<path>.opened".
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 1;
  const std::wstring log = std::wstring(argv[1]) + L".opened";
  HANDLE h = CreateFileW(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  char utf8[4 * MAX_PATH];
  const int n = WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, utf8, sizeof utf8, nullptr, nullptr);
  DWORD written = 0;
  if (n > 1) WriteFile(h, utf8, static_cast<DWORD>(n - 1), &written, nullptr);
  CloseHandle(h);
  return 0;
}
