// Text in the character sets that the system around the program names,
// converted by the system's own converter: what the arguments, a terminal,
// a console or a window hold, as opposed to the files' encodings
// (Encoding.h) and code page 932 (Cp932Text.h).
//  - POSIX: the locale's character set (LC_CTYPE, as setlocale left it),
//    which the arguments and a terminal's text are in, through iconv
//    (SystemTextPosix.cpp).
//  - Windows: UTF-16, the text of the W functions, and the code page that
//    output to a file or a pipe takes, through the system's converter
//    (SystemTextWin32.cpp).
// Nothing here puts '?' or a look-alike in place of a character: a
// conversion that cannot be exact says so, or is named as one that shows a
// stand-in.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#ifdef _WIN32

// UTF-8 as UTF-16, for showing: a sequence that is not well-formed shows
// as U+FFFD.
std::wstring WideFromUtf8(const std::string& utf8);

// UTF-16 as UTF-8, for the window's texts: a lone surrogate, which has no
// UTF-8 form, becomes U+FFFD.
std::string Utf8FromWide(const std::wstring& wide);

// The bytes of one character (units[0, count): one unit, or a surrogate
// pair) in code page codePage when it has an exact code there; empty when
// it has none (the converter's default character or a best-fit look-alike
// is never taken).
std::string CharacterInCodePage(const wchar_t* units, int count, unsigned codePage);

#else

#include <cwchar>

// The name iconv knows code page 932 by.
constexpr const char kCp932Charset[] = "CP932";

// The name of the locale's character set as iconv knows it: "UTF-8",
// "EUC-JP", "ANSI_X3.4-1968" in the C locale.
const char* LocaleCharset();

// The character at text[0, n) (n > 0) in the locale's character set, state
// carried from the character before: its length, with its code in c (a
// code point where the C library's wide characters are UCS-4, as glibc's
// are). A NUL is a character of one byte. 0 when no character of the set
// starts there or it is cut by n; state is then undefined.
std::size_t LocaleCharacter(const char* text, std::size_t n, std::mbstate_t& state, char32_t& c);

// A conversion from one character set to another, both named as iconv
// names them ("UTF-8", "UTF-32LE", kCp932Charset, LocaleCharset()). Each
// call starts from the initial shift state. Not for use by two threads at
// once.
class SystemConversion {
 public:
  SystemConversion(const char* to, const char* from);
  ~SystemConversion();
  SystemConversion(const SystemConversion&) = delete;
  SystemConversion& operator=(const SystemConversion&) = delete;

  // False when the system has no conversion between the two sets; every
  // conversion then fails.
  bool Valid() const;

  // Converts in[0, n) whole into out[0, capacity), the count written in
  // *written; false on any character that does not convert, a character cut
  // by n, or too little room.
  bool Convert(const char* in, std::size_t n, char* out, std::size_t capacity, std::size_t* written) const;
  // The same into a string; false (out undefined) on any character that
  // does not convert or is cut by the end.
  bool Convert(const std::string& in, std::string& out) const;

  // What stands for bytes[0, left) that do not convert (or are cut by the
  // end): appends its text to out and returns how many of the bytes it
  // stands for, at least 1 and at most left.
  using StandIn = std::size_t (*)(const char* bytes, std::size_t left, std::string& out);
  // Converts bytes[0, n) whole; where the converter stops at a character,
  // standIn writes what takes its place and the conversion goes on after it.
  std::string ConvertEach(const char* bytes, std::size_t n, StandIn standIn) const;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

#endif
