// Windows: the arguments arrive as UTF-8 (from the wide command line) and go
// to code page 932 through the cp932 module, which takes a character only
// when it has an exact code and names the first one that has none. A FILE
// argument stays in the path form (UTF-8). The way back, for the terminal,
// goes through UTF-16 one character at a time into UTF-8, which the
// ConsoleWriter takes to the console or the output's code page.
#include <windows.h>

#include "charset/Unicode.h"
#include "cp932/Cp932.h"
#include "textfile/PathText.h"
#include "cli/ShiftJis.h"

namespace {

constexpr UINT kShiftJis = 932;  // named, never the system's code page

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

// Any name the wide command line held, a lone surrogate included (Main.cpp
// gives it in the path form); only bytes that are no path form are refused.
Conversion PathArgument(const std::string& argument) {
  Conversion result;
  std::u16string units;
  if (!fileio::PathToUtf16(argument, units)) {
    result.problem = "is not valid Unicode";
    return result;
  }
  result.ok = true;
  result.bytes = argument;
  return result;
}

// The arguments are UTF-8 here already: checked, passed on.
Conversion ArgumentToUnicode(const std::string& argument, bool* shiftJis) {
  Conversion result;
  *shiftJis = false;
  std::u16string ignored;
  if (!Utf8ToUtf16(argument, ignored)) {
    result.problem = "is not valid Unicode";
    return result;
  }
  result.ok = true;
  result.bytes = argument;
  return result;
}

// The arguments are UTF-8 here already.
Conversion Utf8ToShiftJis(const std::string& utf8) { return ArgumentToShiftJis(utf8); }

struct TerminalText::Target {};

TerminalText::TerminalText() = default;

TerminalText::~TerminalText() = default;

// UTF-8 is what the ConsoleWriter takes.
std::string TerminalText::ConvertUtf8(const char* bytes, std::size_t n) const {
  return std::string(bytes, n);
}

// ASCII passes as it is; every other character is converted on its own, so
// that one that does not convert can be escaped alone.
std::string TerminalText::Convert(const char* bytes, std::size_t n) const {
  std::string out;
  for (std::size_t i = 0; i < n;) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      out += bytes[i++];
      continue;
    }
    const std::size_t k = CharacterBytes(bytes + i, n - i);
    wchar_t wide[2];
    const int units = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, bytes + i,
                                          static_cast<int>(k), wide, 2);
    if (units > 0)
      out += fileio::PathFromWide(std::wstring(wide, static_cast<std::size_t>(units)));
    else
      out += EscapedBytes(bytes + i, k);
    i += k;
  }
  return out;
}
