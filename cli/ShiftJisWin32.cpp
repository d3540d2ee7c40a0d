// Windows: the arguments arrive as UTF-8 (from the wide command line) and go
// to code page 932 with WC_NO_BEST_FIT_CHARS, which makes the system report
// every character without an exact code, one character at a time so that a
// refused one can be named. The way back, for the terminal, goes through
// UTF-16 one character at a time.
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

struct TerminalText::Target {
  UINT codePage;
};

TerminalText::TerminalText() : target_(new Target) {
  DWORD mode = 0;
  const bool console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  target_->codePage = console ? GetConsoleOutputCP() : GetACP();
}

TerminalText::~TerminalText() = default;

// ASCII passes as it is; every other character is converted on its own, so
// that one that does not convert can be escaped alone.
std::string TerminalText::Convert(const char* bytes, std::size_t n) const {
  const UINT codePage = target_->codePage;
  const bool utf8 = codePage == CP_UTF8;  // takes neither flags nor a default-used report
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
    char converted[8];
    BOOL usedDefault = FALSE;
    const int m = units <= 0 ? 0
                             : WideCharToMultiByte(codePage, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide,
                                                   units, converted, sizeof converted, nullptr,
                                                   utf8 ? nullptr : &usedDefault);
    if (m > 0 && !usedDefault)
      out.append(converted, static_cast<std::size_t>(m));
    else
      out += EscapedBytes(bytes + i, k);
    i += k;
  }
  return out;
}
