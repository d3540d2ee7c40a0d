// Raw writes over a file system, and the search for a place to keep a
// file's original bytes when its own path no longer takes them.
#include "FileBytes.h"

#include <cstdlib>

#include "CharacterRule.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr const char kRecoverySuffix[] = ".solmina-recovery";
constexpr int kNamesPerFolder = 100;

enum class NewFile { Written, Taken, Refused };

// Writes data to a new file at path. A copy that could not be written whole
// is removed again.
NewFile WriteNewFile(fileio::FileSystem& files, const std::string& path, const char* data,
                     std::size_t size) {
  fileio::File file = files.CreateNew(path.c_str());
  if (!file.IsOpen()) return files.Exists(path.c_str()) ? NewFile::Taken : NewFile::Refused;
  const bool written = files.WriteAll(file, data, size);
  if (files.Close(file) && written) return NewFile::Written;
  files.Remove(path.c_str());
  return NewFile::Refused;
}

// Tries "<stem>.solmina-recovery", then "-2", "-3", ... while the names are
// taken; a folder that refuses one name (full, read-only) is given up.
std::string SaveUnder(fileio::FileSystem& files, const std::string& stem, const char* data,
                      std::size_t size) {
  for (int n = 1; n <= kNamesPerFolder; ++n) {
    std::string candidate = stem + kRecoverySuffix;
    if (n > 1) candidate += "-" + std::to_string(n);
    switch (WriteNewFile(files, candidate, data, size)) {
      case NewFile::Written: return candidate;
      case NewFile::Taken: continue;
      case NewFile::Refused: return "";
    }
  }
  return "";
}

#ifdef _WIN32
// The last path component. Code page 932 paths: a 0x5C may be the second
// byte of a character, so separators are looked for at character starts only.
std::string FileNameOf(const std::string& path) {
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (c == '\\' || c == '/' || c == ':') nameStart = i + 1;
    else if (IsLeadByte(c)) ++i;  // skip the second byte
  }
  return path.substr(nameStart);
}

// The temporary folder with its trailing separator, or "".
std::string TempFolder() {
  char buffer[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof buffer, buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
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

bool WriteFileBytes(fileio::FileSystem& files, const char* path, const char* data,
                    std::size_t size) {
  fileio::File file = files.OpenForWriting(path);
  if (!file.IsOpen()) return false;
  const bool written = files.WriteAll(file, data, size) &&
                       files.SetLength(file, static_cast<std::int64_t>(size));
  return files.Close(file) && written;
}

std::string SaveRecoveryCopy(fileio::FileSystem& files, const std::string& path, const char* data,
                             std::size_t size) {
  std::string saved = SaveUnder(files, path, data, size);
  if (!saved.empty()) return saved;
  const std::string folder = TempFolder();
  const std::string name = FileNameOf(path);
  if (folder.empty() || name.empty()) return "";
  return SaveUnder(files, folder + name, data, size);
}
