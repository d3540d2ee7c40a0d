// The system's directory look-up on Windows: the W functions on the path
// form (UTF-8), converted by SystemPath, which also gives a long path the
// \\?\ prefix, so that any name of any length is looked up.
#include <windows.h>

#include "filelist/DirectoryLookup.h"
#include "textfile/PathText.h"

namespace {

class Win32DirectoryLookup : public DirectoryLookup {
 public:
  PathEncoding Encoding() const override { return PathEncoding::Utf8; }

  // One search, closed at once; only its first entry counts. cFileName is
  // the stored long name, never the short alias. An ill-formed path gives an
  // empty system path, which finds nothing.
  bool FindFirstName(const std::string& path, std::string& name) const override {
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(fileio::SystemPath(path).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    data.cFileName[MAX_PATH - 1] = L'\0';
    name = fileio::PathFromWide(data.cFileName);
    return true;
  }

  bool MakeAbsolute(const std::string& path, std::string& absolute) const override {
    return fileio::MakeAbsolutePath(path, absolute);
  }
};

}  // namespace

const DirectoryLookup& SystemDirectoryLookup() {
  static const Win32DirectoryLookup lookup;
  return lookup;
}
