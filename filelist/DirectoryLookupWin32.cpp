// The system's directory look-up on Windows: the ANSI functions, so that a
// path is taken in the system's code page exactly as the caller holds it.
#include <windows.h>

#include "DirectoryLookup.h"

namespace {

class Win32DirectoryLookup : public DirectoryLookup {
 public:
  // One search, closed at once; only its first entry counts. cFileName is
  // the stored long name, never the short alias.
  bool FindFirstName(const std::string& path, std::string& name) const override {
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA(path.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    data.cFileName[MAX_PATH - 1] = '\0';
    name = data.cFileName;
    return true;
  }

  // A result that does not fit in MAX_PATH bytes counts as a failure.
  bool MakeAbsolute(const std::string& path, std::string& absolute) const override {
    char buffer[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
    if (length == 0 || length >= MAX_PATH) return false;
    absolute.assign(buffer, length);
    return true;
  }
};

}  // namespace

const DirectoryLookup& SystemDirectoryLookup() {
  static const Win32DirectoryLookup lookup;
  return lookup;
}
