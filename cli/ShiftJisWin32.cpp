// Windows: the arguments arrive as UTF-8 (from the wide command line) and go
// to code page 932 through the cp932 module, which takes a character only
// when it has an exact code and names the first one that has none.
#include <windows.h>

#include <cstdio>

#include "Cp932.h"
#include "ShiftJis.h"

namespace {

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

std::string NotInShiftJis(char32_t c) {
  char text[64];
  std::snprintf(text, sizeof text, "holds U+%04lX, which Shift-JIS cannot hold",
                static_cast<unsigned long>(c));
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
  char32_t refused = 0;
  if (!NarrowToCp932(wide, result.bytes, &refused)) {
    result.problem = NotInShiftJis(refused);
    return result;
  }
  result.ok = true;
  return result;
}

Conversion PathArgument(const std::string& argument) { return ArgumentToShiftJis(argument); }
