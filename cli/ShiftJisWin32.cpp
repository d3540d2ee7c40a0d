// Windows: the arguments arrive as UTF-8 (from the wide command line) and go
// to code page 932 with WC_NO_BEST_FIT_CHARS, which makes the system report
// every character without an exact code, one character at a time so that a
// refused one can be named.
#include <windows.h>

#include <cstdio>

#include "ShiftJis.h"

namespace {

constexpr UINT kShiftJis = 932;

std::wstring Wide(const std::string& utf8, bool* ok) {
  *ok = true;
  if (utf8.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) {
    *ok = false;
    return std::wstring();
  }
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      &wide[0], n);
  return wide;
}

// Converts one character (one or two UTF-16 units) exactly, or fails.
bool ToShiftJis(const wchar_t* units, int count, std::string& out) {
  char bytes[8];
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, units, count, bytes,
                                    sizeof bytes, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  out.append(bytes, static_cast<std::size_t>(n));
  return true;
}

std::string NotInShiftJis(const wchar_t* units, int count) {
  unsigned long c = units[0];
  if (count == 2) c = 0x10000 + ((c - 0xD800) << 10) + (units[1] - 0xDC00u);
  char text[64];
  std::snprintf(text, sizeof text, "holds U+%04lX, which Shift-JIS cannot hold", c);
  return text;
}

}  // namespace

Conversion ArgumentToShiftJis(const std::string& argument) {
  Conversion result;
  bool valid = false;
  const std::wstring wide = Wide(argument, &valid);
  if (!valid) {
    result.problem = "is not valid Unicode";
    return result;
  }
  for (std::size_t i = 0; i < wide.size();) {
    const bool pair = wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() &&
                      wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
    const int count = pair ? 2 : 1;
    if (!ToShiftJis(wide.data() + i, count, result.bytes)) {
      result.problem = NotInShiftJis(wide.data() + i, count);
      result.bytes.clear();
      return result;
    }
    i += static_cast<std::size_t>(count);
  }
  result.ok = true;
  return result;
}

Conversion PathArgument(const std::string& argument) { return ArgumentToShiftJis(argument); }
