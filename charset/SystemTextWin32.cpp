// Windows: UTF-8 and code pages through the system's converter
// (MultiByteToWideChar, WideCharToMultiByte), the code page always named.
#include "charset/SystemText.h"

#include <windows.h>

std::wstring WideFromUtf8(const std::string& utf8) {
  // The converter takes a length of zero as an error, so empty text is answered here.
  if (utf8.empty()) return std::wstring();
  // The first call only measures. With the length given, no terminator is counted and a NUL inside
  // the text is converted like any other character.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
  return wide;
}

std::string Utf8FromWide(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, nullptr);
  // The second call must be given the same text and flags as the first, as n is exactly the room
  // that they need.
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr,
                      nullptr);
  return utf8;
}

std::string CharacterInCodePage(const wchar_t* units, int count, unsigned codePage) {
  char bytes[8];
  BOOL usedDefault = FALSE;
  // Without best fit, a character that has no exact code turns into the default one, which sets
  // usedDefault. A failed call gives 0, and both cases end as the empty string.
  const int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units, count, bytes, sizeof bytes,
                                    nullptr, &usedDefault);
  return n > 0 && !usedDefault ? std::string(bytes, static_cast<std::size_t>(n)) : std::string();
}
