// Windows: code page 932 through the system's converter, named explicitly.
// A character is taken only when it converts exactly, checked twice: the
// converter's own flag (CharacterInCodePage), and a round trip, since a
// best-fit mapping may slip through on some systems even with
// WC_NO_BEST_FIT_CHARS.
#include <windows.h>

#include <cwchar>
#include <utility>

#include "charset/Cp932Character.h"
#include "charset/Cp932Text.h"
#include "charset/SystemText.h"
#include "charset/Unicode.h"

namespace {

constexpr UINT kCodePage = 932;

// Appends one character (one UTF-16 unit, or a surrogate pair) exactly, or
// returns false.
bool AppendExact(const wchar_t* units, int count, std::string& out) {
  const std::string bytes = CharacterInCodePage(units, count, kCodePage);
  if (bytes.empty()) return false;
  wchar_t back[4];
  const int m = MultiByteToWideChar(kCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), back, 4);
  if (m != count || std::wmemcmp(back, units, static_cast<size_t>(count)) != 0) return false;
  out += bytes;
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
      if (refused) *refused = pair ? CodePointOfPair(wide[i], wide[i + 1]) : static_cast<char32_t>(wide[i]);
      return false;
    }
    i += static_cast<size_t>(count);
  }
  out = std::move(narrow);
  return true;
}

namespace cp932char {

bool Decode(const char* bytes, std::size_t n, char32_t& c) {
  wchar_t units[2];
  const int count = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(n), units, 2);
  if (count != 1) return false;  // code page 932 has no character beyond one unit
  c = static_cast<char32_t>(units[0]);
  return true;
}

bool Encode(char32_t c, std::string& out) {
  wchar_t units[2];
  int count = 1;
  if (c < 0x10000) {
    units[0] = static_cast<wchar_t>(c);
  } else {
    units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    count = 2;
  }
  return AppendExact(units, count, out);
}

}  // namespace cp932char
