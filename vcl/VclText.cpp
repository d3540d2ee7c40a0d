// Conversions between UTF-8, UTF-16 and code page 932 (see VclText.h).
#include "VclText.h"

#include <windows.h>

namespace {

constexpr UINT kShiftJis = 932;

std::wstring ToWide(UINT codePage, const std::string& text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return wide;
}

}  // namespace

std::wstring Widen(const std::string& utf8) { return ToWide(CP_UTF8, utf8); }

std::wstring WidenCp932(const std::string& cp932) { return ToWide(kShiftJis, cp932); }

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr,
                      nullptr);
  return utf8;
}

// The length is asked first; the text may still come back shorter (the
// length can over-count), so the copy's own count is kept.
std::wstring WindowTextWide(HWND window) {
  int n = GetWindowTextLengthW(window);
  if (n <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], n + 1)));
  return text;
}

std::string WindowTextUtf8(HWND window) { return Utf8(WindowTextWide(window)); }

// Exactness is checked twice: the converter's own flag, and a round trip,
// since a best-fit mapping may slip through on some systems even with
// WC_NO_BEST_FIT_CHARS.
bool NarrowToCp932(const std::wstring& wide, std::string& out) {
  if (wide.empty()) {
    out.clear();
    return true;
  }
  BOOL usedDefault = FALSE;
  int n = WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(),
                              static_cast<int>(wide.size()), nullptr, 0, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                      &narrow[0], n, nullptr, &usedDefault);
  if (usedDefault || WidenCp932(narrow) != wide) return false;
  out = std::move(narrow);
  return true;
}

bool PathToCp932(const std::wstring& path, std::string& out) {
  if (NarrowToCp932(path, out)) return true;
  DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (n == 0) return false;
  std::wstring shortPath(n, L'\0');
  n = GetShortPathNameW(path.c_str(), &shortPath[0], n);
  if (n == 0 || n >= shortPath.size()) return false;
  shortPath.resize(n);
  return NarrowToCp932(shortPath, out);
}
