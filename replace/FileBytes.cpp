// Raw writes over the platform layer, and the search for a place to keep a
// file's original bytes when its own path no longer takes them.
#include "FileBytes.h"

#include <cstdio>
#include <cstdlib>

#include "CharacterRule.h"
#include "FileIo.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

constexpr const char kRecoverySuffix[] = ".solmina-recovery";
constexpr int kNamesPerFolder = 100;

enum class NewFile { Written, Taken, Refused };

// Writes data to a new file at path. A copy that could not be written whole
// is removed again.
NewFile WriteNewFile(const std::string& path, const char* data, std::size_t size) {
  fileio::File file = fileio::CreateNew(path.c_str());
  if (!file.IsOpen()) return PathExists(path) ? NewFile::Taken : NewFile::Refused;
  const bool written = fileio::WriteAll(file, data, size);
  if (fileio::Close(file) && written) return NewFile::Written;
  std::remove(path.c_str());
  return NewFile::Refused;
}

// Tries "<stem>.solmina-recovery", then "-2", "-3", ... while the names are
// taken; a folder that refuses one name (full, read-only) is given up.
std::string SaveUnder(const std::string& stem, const char* data, std::size_t size) {
  for (int n = 1; n <= kNamesPerFolder; ++n) {
    std::string candidate = stem + kRecoverySuffix;
    if (n > 1) candidate += "-" + std::to_string(n);
    switch (WriteNewFile(candidate, data, size)) {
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

bool PathExists(const std::string& path) {
#ifdef _WIN32
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
#endif
}

bool WriteFileBytes(const char* path, const char* data, std::size_t size) {
  fileio::File file = fileio::OpenForWriting(path);
  if (!file.IsOpen()) return false;
  const bool written = fileio::WriteAll(file, data, size);
  return fileio::Close(file) && written;
}

std::string SaveRecoveryCopy(const std::string& path, const char* data, std::size_t size) {
  std::string saved = SaveUnder(path, data, size);
  if (!saved.empty()) return saved;
  const std::string folder = TempFolder();
  const std::string name = FileNameOf(path);
  if (folder.empty() || name.empty()) return "";
  return SaveUnder(folder + name, data, size);
}
