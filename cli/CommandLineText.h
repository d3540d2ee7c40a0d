// The command line's own text: which text each argument is, in the form
// the run takes it, and the way back, the files' lines as the terminal
// shows them. The conversions themselves are charset/'s (Cp932Text.h,
// SystemText.h); what is decided here is which one applies, what passes
// unchanged, and what a refusal says. A character that code page 932
// cannot hold exactly is refused, never replaced by '?' or by a look-alike
// (a yen sign is not turned into a backslash).
//
// Where the text comes from differs by platform:
//  - POSIX: the arguments are in the locale's character set (LC_CTYPE, set
//    by setlocale(LC_ALL, "") in main). In the C/POSIX locale, and when the
//    locale's set already is Shift-JIS, the bytes pass unchanged.
//  - Windows: the arguments come from the wide command line and reach the
//    parser as UTF-8; they are converted from there.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct Conversion {
  bool ok = false;
  std::string bytes;    // the Shift-JIS bytes, when ok
  // When not ok, what is wrong, to follow the argument's name: "holds U+1F600,
  // which Shift-JIS cannot hold", "holds the byte 0xFF, which is not valid in
  // the locale's character set (UTF-8)".
  std::string problem;
};

// The text of a SEARCH or REPLACEMENT argument in Shift-JIS.
Conversion ArgumentToShiftJis(const std::string& argument);

// The text of a SEARCH or REPLACEMENT argument for a run that reads each
// file in its own encoding, where any character may be searched: UTF-8
// (validated), *shiftJis false; or, where the arguments' bytes are
// Shift-JIS (the C/POSIX locale, a Shift-JIS one), those bytes unchanged,
// *shiftJis true. Refused only when the bytes are not valid in the
// locale's character set.
Conversion ArgumentToUnicode(const std::string& argument, bool* shiftJis);

// A FILE argument as the path to hand to the file functions: on POSIX the
// bytes unchanged (file names are bytes there); on Windows the path form
// (UTF-8, textfile/PathText.h) unchanged, refused only when it is not one.
Conversion PathArgument(const std::string& argument);

// A path read from a --files-from list as the path to hand to the file
// functions: on POSIX the bytes unchanged, as names on the command line;
// on Windows the path form when it is valid UTF-8, else read as code page
// 932 (what cmd's dir /b writes on a Japanese system), refused when it is
// neither.
Conversion ListedPath(const std::string& line);

#ifndef _WIN32
// POSIX: takes the locale from the environment (setlocale(LC_ALL, "")).
// Only its character set (LC_CTYPE) matters to the conversion, so other
// categories that cannot be loaded are let go. False when the character set
// named cannot be loaded: then the arguments' encoding is unknown, and
// `named` tells which locale, from which variable ("de_DE.UTF-8 (LANG)").
// C and POSIX always load.
bool UseEnvironmentLocale(std::string& named);
#endif

// Shift-JIS text (the files' lines) turned into text for the terminal, the
// way back: on POSIX into the locale's character set, except that in the
// C/POSIX locale and in a Shift-JIS one the bytes pass as they are; on
// Windows into UTF-8, which the ConsoleWriter (ConsoleWriter.h) takes to
// the console or the output's code page. A character that does not convert is
// written as its bytes in the form \xNN (a lead byte and the byte after it
// are one character, as everywhere in the tool).
class TerminalText {
 public:
  TerminalText();
  ~TerminalText();
  TerminalText(const TerminalText&) = delete;
  TerminalText& operator=(const TerminalText&) = delete;

  std::string Convert(const char* bytes, std::size_t n) const;
  // The same for UTF-8 text (a UTF-8 or UTF-16 file's lines); in the
  // C/POSIX locale it is written in Shift-JIS, as the files' text is.
  std::string ConvertUtf8(const char* bytes, std::size_t n) const;

 private:
  struct Target;
  std::unique_ptr<Target> target_;  // null: the bytes pass as they are
  std::unique_ptr<Target> fromUtf8_;  // POSIX: UTF-8 into the terminal's set
};

// The bytes [bytes, bytes + n) written as \xNN each (upper-case hex).
std::string EscapedBytes(const char* bytes, std::size_t n);
// How many bytes the character at bytes[0] of n (n > 0) takes: 2 for a
// lead byte with a byte after it, else 1.
std::size_t CharacterBytes(const char* bytes, std::size_t n);
// The problem of a character that Shift-JIS cannot hold, to follow the
// argument's name: "holds U+1F600, which Shift-JIS cannot hold".
std::string NotInShiftJis(char32_t c);
