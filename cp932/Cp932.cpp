// Code page 932 conversions (see Cp932.h).
#include "cp932/Cp932.h"

#include <windows.h>

#include <cwchar>
#include <utility>

namespace {

constexpr UINT kCodePage = 932;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Appends one character (one UTF-16 unit, or a surrogate pair) exactly, or
// returns false. Exactness is checked twice: the converter's own flag, and
// a round trip, since a best-fit mapping may slip through on some systems
// even with WC_NO_BEST_FIT_CHARS.
bool AppendExact(const wchar_t* units, int count, std::string& out) {
  char bytes[8];
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, units, count, bytes,
                                    sizeof bytes, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  wchar_t back[4];
  const int m = MultiByteToWideChar(kCodePage, 0, bytes, n, back, 4);
  if (m != count || std::wmemcmp(back, units, static_cast<size_t>(count)) != 0) return false;
  out.append(bytes, static_cast<size_t>(n));
  return true;
}

}  // namespace

std::wstring WidenCp932(const std::string& cp932) {
  if (cp932.empty()) return std::wstring();
  const int n = MultiByteToWideChar(kCodePage, 0, cp932.data(), static_cast<int>(cp932.size()),
                                    nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(kCodePage, 0, cp932.data(), static_cast<int>(cp932.size()), &wide[0], n);
  return wide;
}

bool NarrowToCp932(const std::wstring& wide, std::string& out, char32_t* refused) {
  std::string narrow;
  narrow.reserve(wide.size() * 2);
  for (size_t i = 0; i < wide.size();) {
    const bool pair =
        IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1]);
    const int count = pair ? 2 : 1;
    if (!AppendExact(wide.data() + i, count, narrow)) {
      if (refused)
        *refused = pair ? 0x10000 + ((static_cast<char32_t>(wide[i]) - 0xD800) << 10) +
                              (static_cast<char32_t>(wide[i + 1]) - 0xDC00)
                        : static_cast<char32_t>(wide[i]);
      return false;
    }
    i += static_cast<size_t>(count);
  }
  out = std::move(narrow);
  return true;
}
