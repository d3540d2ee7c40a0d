// The path form at the Windows seams: UTF-16 for the W functions, with the
// \\?\ prefix where a path is too long for their plain form.
#include <windows.h>

#include "textfile/PathText.h"

namespace fileio {

namespace {

// The plain form of the W file functions takes at most 259 characters.
constexpr std::size_t kLongPathCharacters = MAX_PATH;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units on Windows");

std::wstring Wide(const std::u16string& units) {
  return std::wstring(reinterpret_cast<const wchar_t*>(units.data()), units.size());
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, wcslen(prefix), prefix) == 0;
}

// path made absolute as the system would read it (. and .. resolved,
// forward slashes turned into backslashes), or "" when that fails.
std::wstring FullPath(const std::wstring& path) {
  std::wstring full(path.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (n == 0) return std::wstring();
    if (n < full.size()) {
      full.resize(n);
      return full;
    }
    full.resize(n);
  }
}

// True when path, relative to the current folder, may reach the length
// where the prefix is needed. Asking the length of the current folder is
// cheaper than making every relative path absolute.
bool MayBeLong(const std::wstring& path) {
  if (path.size() >= kLongPathCharacters) return true;
  const bool absolute = (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
                        StartsWith(path, L"\\\\") || StartsWith(path, L"//");
  return !absolute && path.size() + GetCurrentDirectoryW(0, nullptr) >= kLongPathCharacters;
}

}  // namespace

std::string PathFromWide(const std::wstring& wide) {
  return PathFromUtf16(reinterpret_cast<const char16_t*>(wide.data()), wide.size());
}

std::wstring PathForDisplay(const std::string& path) {
  std::u16string units;
  if (PathToUtf16(path, units)) return Wide(units);
  std::wstring shown;  // each sequence that is well-formed, U+FFFD for each byte that is not
  for (std::size_t i = 0; i < path.size();) {
    std::size_t end = i + 1;
    while (end <= path.size() && end - i <= 4 && !PathToUtf16(path.substr(i, end - i), units)) ++end;
    if (end <= path.size() && end - i <= 4) {
      shown += Wide(units);
      i = end;
    } else {
      shown += L'\xFFFD';
      ++i;
    }
  }
  return shown;
}

std::wstring SystemPath(const std::string& path) {
  std::u16string units;
  if (!PathToUtf16(path, units)) return std::wstring();
  std::wstring wide = Wide(units);
  if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\") || !MayBeLong(wide)) return wide;
  std::wstring full = FullPath(wide);
  if (full.empty() || full.size() < kLongPathCharacters) return wide;
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full;
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool MakeAbsolutePath(const std::string& path, std::string& absolute) {
  std::u16string units;
  if (!PathToUtf16(path, units)) return false;
  const std::wstring full = FullPath(Wide(units));
  if (full.empty()) return false;
  absolute = PathFromWide(full);
  return true;
}

}  // namespace fileio
