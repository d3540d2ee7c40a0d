// Windows: the arguments arrive as UTF-8 (from the wide command line) and go
// to code page 932 through charset/Cp932Text.h, which takes a character only
// when it has an exact code and names the first one that has none. A FILE
// argument stays in the path form (UTF-8). The way back, for the terminal,
// turns the files' Shift-JIS one character at a time into UTF-8, which the
// ConsoleWriter takes to the console or the output's code page.
#include "charset/Cp932Text.h"
#include "charset/Unicode.h"
#include "textfile/PathText.h"
#include "cli/CommandLineText.h"

Conversion ArgumentToShiftJis(const std::string& argument) {
  Conversion result;
  std::u16string units;
  if (!Utf8ToUtf16(argument, units)) {
    result.problem = "is not valid Unicode";
    return result;
  }
  char32_t refused = 0;
  if (!Utf8ToCp932(argument, result.bytes, &refused)) {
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

// Code page 932 holds no lone surrogate, so its text is in the path form
// as UTF-8.
Conversion ListedPath(const std::string& line) {
  Conversion result = PathArgument(line);
  if (result.ok) return result;
  std::string utf8;
  if (!Cp932ToUtf8(line, utf8)) {
    result.problem = "is neither UTF-8 nor Shift-JIS";
    return result;
  }
  result.ok = true;
  result.problem.clear();
  result.bytes = std::move(utf8);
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
    std::string character;
    if (Cp932ToUtf8(std::string(bytes + i, k), character))
      out += character;
    else
      out += EscapedBytes(bytes + i, k);
    i += k;
  }
  return out;
}
