// A stand-in for "the program associated with a file", for the test of the
// real shell call: writes the path it was started with to "<path>.opened".
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::string log = std::string(argv[1]) + ".opened";
  HANDLE h = CreateFileA(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(h, argv[1], static_cast<DWORD>(std::string(argv[1]).size()), &written, nullptr);
  CloseHandle(h);
  return 0;
}
