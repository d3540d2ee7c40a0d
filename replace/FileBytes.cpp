// Raw writes over a file system, and the search for a place to keep a
// file's original bytes when its own path no longer takes them.
#include "replace/FileBytes.h"

#include <cstdlib>

#include "textfile/PathText.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr const char kRecoverySuffix[] = ".solmina-recovery";
constexpr int kNamesPerFolder = 100;

enum class NewFile { Written, Taken, Refused };

// Writes data to a new file at path, private with ownerOnly, with the
// access rights of rightsOf when given: set before the first byte, and again after the last, which
// may have cleared the set-ID bits. A copy that could not be written
// whole, or be given those rights, is removed again.
NewFile WriteNewFile(fileio::FileSystem& files, const std::string& path, const char* data,
                     std::size_t size, const fileio::File* rightsOf, bool ownerOnly) {
  fileio::File file = rightsOf || ownerOnly ? files.CreatePrivate(path.c_str()) : files.CreateNew(path.c_str());
  if (!file.IsOpen()) return files.Exists(path.c_str()) ? NewFile::Taken : NewFile::Refused;
  const auto rightsCopied = [&] { return !rightsOf || files.CopyAccessRights(*rightsOf, file); };
  const bool written = rightsCopied() && files.WriteAll(file, data, size) && rightsCopied();
  if (files.Close(file) && written) return NewFile::Written;
  files.Remove(path.c_str());
  return NewFile::Refused;
}

#ifdef _WIN32
// The last path component. Paths are UTF-8, where a 0x5C byte is always a
// backslash of its own: no byte of a multi-byte character has that value.
std::string FileNameOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The temporary folder with its trailing separator, in the path form, or "".
std::string TempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  return n > 0 && n <= MAX_PATH ? fileio::PathFromWide(std::wstring(buffer, n)) : std::string();
}
#else
// The last path component; '/' is the only separator, whatever the encoding.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// $TMPDIR or /tmp, with a trailing separator.
std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir && *dir ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}
#endif

}  // namespace

// A folder that refuses one name (full, read-only) is given up.
std::string SaveAsNewFile(fileio::FileSystem& files, const std::string& stem, const char* suffix,
                          const char* data, std::size_t size, const fileio::File* rightsOf,
                          bool ownerOnly) {
  for (int n = 1; n <= kNamesPerFolder; ++n) {
    std::string candidate = stem + suffix;
    if (n > 1) candidate += "-" + std::to_string(n);
    switch (WriteNewFile(files, candidate, data, size, rightsOf, ownerOnly)) {
      case NewFile::Written: return candidate;
      case NewFile::Taken: continue;
      case NewFile::Refused: return "";
    }
  }
  return "";
}

bool WriteFileBytes(fileio::FileSystem& files, const char* path, const char* data, std::size_t size,
                    const std::optional<fileio::FileIdentity>& read, SameFileCheck check,
                    SameFileOpen* opened) {
  SameFileOpen result;
  fileio::File file = OpenSameFileForWriting(files, path, read, check, &result);
  if (opened) *opened = result;
  if (!file.IsOpen()) return false;
  const bool written = files.WriteAll(file, data, size) &&
                       files.SetLength(file, static_cast<std::int64_t>(size));
  return files.Close(file) && written;
}

std::string SaveRecoveryCopy(fileio::FileSystem& files, const std::string& path, const char* data,
                             std::size_t size) {
  constexpr bool kOwnerOnly = true;
  std::string saved = SaveAsNewFile(files, path, kRecoverySuffix, data, size, nullptr, kOwnerOnly);
  if (!saved.empty()) return saved;
  const std::string folder = TempFolder();
  const std::string name = FileNameOf(path);
  if (folder.empty() || name.empty()) return "";
  return SaveAsNewFile(files, folder + name, kRecoverySuffix, data, size, nullptr, kOwnerOnly);
}
