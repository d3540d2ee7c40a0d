// Long path name expansion over the file system's look-ups. The path is first checked
// to have a form whose prefixes the look-ups resolve to the very folders that
// the whole path goes through; only such paths are looked up. Everything is
// built in local strings and copied to the caller's buffer at the end.
#include "filelist/LongPathName.h"

#include <cstring>
#include <vector>

#include "engine/CharacterRule.h"
#include "textfile/FileSystem.h"
#include "textfile/PathText.h"
#include "engine/DbcsSearch.h"

namespace {

constexpr std::size_t kMaxPathText = kLongPathBufferSize - 1;

bool IsCodePage932SecondByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// True when path is well-formed code page 932 that the system reads as the
// engine does: every lead byte has a second byte the code page allows, no
// byte is one the code page leaves unassigned (0x80, 0xA0, 0xFD..0xFF, whose
// mapping differs between systems), and there is no NUL and no forward slash.
// Half-width katakana (0xA1..0xDF) are one-byte characters to both.
bool ReadsAsCodePage932(const std::string& path) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (c == '\0' || c == '/' || c == 0x80 || c == 0xA0 || c >= 0xFD) return false;
    if (!IsLeadByte(c)) continue;
    if (i + 1 == path.size() || !IsCodePage932SecondByte(static_cast<unsigned char>(path[i + 1])))
      return false;
    ++i;
  }
  return true;
}

// True when path is well-formed UTF-8 (the path form, lone surrogates in
// their own form included) without a NUL or a forward slash.
bool ReadsAsUtf8(const std::string& path) {
  std::u16string units;
  return path.find_first_of(std::string("/\0", 2)) == std::string::npos &&
         fileio::PathToUtf16(path, units);
}

// Whether path is written in the look-up's form, in a way the system reads
// as the separator search does.
bool ReadsAs(fileio::PathEncoding encoding, const std::string& path) {
  return encoding == fileio::PathEncoding::Utf8 ? ReadsAsUtf8(path) : ReadsAsCodePage932(path);
}

// The longest path the expansion takes and gives: code page 932 paths keep
// the 259 bytes of the fixed buffers; UTF-8 ones are looked up in a form
// of any length.
std::size_t MaxPathText(fileio::PathEncoding encoding) {
  return encoding == fileio::PathEncoding::Utf8 ? std::string::npos : kMaxPathText;
}

// A drive prefix is an ASCII character followed by a colon (C:).
bool HasDrivePrefix(const std::string& path) {
  return path.size() >= 2 && static_cast<unsigned char>(path[0]) < 0x80 && path[1] == ':';
}

bool IsNetworkPath(const std::string& path) { return path.compare(0, 2, "\\\\") == 0; }

// Offsets of the separators of path: for code page 932, DbcsStrStr from the
// start, then from the byte after each hit; in UTF-8 every 0x5C byte.
std::vector<std::size_t> FindSeparators(const std::string& path, fileio::PathEncoding encoding) {
  std::vector<std::size_t> offsets;
  if (encoding == fileio::PathEncoding::Utf8) {
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
      offsets.push_back(at);
    return offsets;
  }
  const char* text = path.c_str();
  for (const char* hit = DbcsStrStr(text, "\\"); hit; hit = DbcsStrStr(hit + 1, "\\"))
    offsets.push_back(static_cast<std::size_t>(hit - text));
  return offsets;
}

// Empty, or . and .. and the like: names no entry of its own.
bool NamesNoEntry(const std::string& name) {
  return name.find_first_not_of(". ") == std::string::npos;
}

// A folder inside the path must read the same at the end of a prefix (where
// the system trims trailing dots and spaces and honours wildcards) as in the
// middle of the whole path (where it does neither).
bool IsPlainFolderName(const std::string& name) {
  return !NamesNoEntry(name) && name.back() != '.' && name.back() != ' ' &&
         name.find_first_of("*?") == std::string::npos;
}

// True when path has the form X:\folder\...\name (see the header for what is
// refused and why), given its separators.
bool IsExpandable(const std::string& path, const std::vector<std::size_t>& separators,
                  fileio::PathEncoding encoding) {
  if (path.size() > MaxPathText(encoding) || !ReadsAs(encoding, path) || !HasDrivePrefix(path) ||
      separators.empty() || separators.front() != 2)
    return false;
  for (std::size_t k = 0; k + 1 < separators.size(); ++k) {
    const std::size_t start = separators[k] + 1;
    if (!IsPlainFolderName(path.substr(start, separators[k + 1] - start))) return false;
  }
  return !NamesNoEntry(path.substr(separators.back() + 1));
}

// Rebuilds the drive path given from stored names: the drive prefix as given
// and a backslash, the name found for each prefix that ends before the 2nd,
// 3rd, ... separator, each followed by a backslash, and the name found for
// the whole path. False at the first look-up that finds nothing or only the
// folder's own . or .. (a wildcard such as * matches those first), or when
// the result would be longer than the encoding allows.
bool RebuildFromStoredNames(const std::string& given, fileio::FileSystem& files,
                            std::string& rebuilt) {
  const fileio::PathEncoding encoding = files.LookUpEncoding();
  const std::vector<std::size_t> separators = FindSeparators(given, encoding);
  if (!IsExpandable(given, separators, encoding)) return false;
  std::string result = given.substr(0, 2) + '\\';
  std::string name;
  for (std::size_t k = 1; k < separators.size(); ++k) {
    if (!files.FindFirstName(given.substr(0, separators[k]), name) || NamesNoEntry(name)) return false;
    result += name;
    result += '\\';
  }
  if (!files.FindFirstName(given, name) || NamesNoEntry(name)) return false;
  result += name;
  if (result.size() > MaxPathText(encoding)) return false;
  rebuilt = std::move(result);
  return true;
}

// Length of the text in a fixed buffer, or kLongPathBufferSize when there is
// no terminator within it.
std::size_t TextLengthInBuffer(const char* buffer) {
  const void* end = std::memchr(buffer, '\0', kLongPathBufferSize);
  return end ? static_cast<std::size_t>(static_cast<const char*>(end) - buffer)
             : kLongPathBufferSize;
}

}  // namespace

int GetLongComponentName(char* buffer, fileio::FileSystem& files) {
  if (!buffer) return 0;
  const std::size_t length = TextLengthInBuffer(buffer);
  if (length == kLongPathBufferSize) return 0;
  std::string name;
  if (!files.FindFirstName(std::string(buffer, length), name) || name.size() > kMaxPathText)
    return 0;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return 1;
}

int ToLongPathName(char* path, fileio::FileSystem& files) {
  if (!path) return 0;
  const std::size_t length = TextLengthInBuffer(path);
  if (length == kLongPathBufferSize) return 0;
  std::string expanded(path, length);
  if (!ToLongPathName(expanded, files) || expanded.size() > kMaxPathText) return 0;
  std::memcpy(path, expanded.c_str(), expanded.size() + 1);
  return 1;
}

int ToLongPathName(std::string& path, fileio::FileSystem& files) {
  // Checked before the system makes the path absolute, which would turn
  // forward slashes into backslashes and read a network path as a drive-less
  // one.
  const fileio::PathEncoding encoding = files.LookUpEncoding();
  if (path.empty() || path.size() > MaxPathText(encoding) || !ReadsAs(encoding, path) ||
      IsNetworkPath(path))
    return 0;
  std::string absolute;
  if (HasDrivePrefix(path))
    absolute = path;
  else if (!files.MakeAbsolute(path, absolute))
    return 0;
  std::string rebuilt;
  if (!RebuildFromStoredNames(absolute, files, rebuilt)) return 0;
  path = std::move(rebuilt);
  return 1;
}
