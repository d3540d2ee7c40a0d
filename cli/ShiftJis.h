// Conversion of command-line text to Shift-JIS (code page 932), the encoding
// of the files and of the run's strings. A character that code page 932
// cannot hold exactly is refused, never replaced by '?' or by a look-alike
// (a yen sign is not turned into a backslash): a character is taken only
// when converting it back gives it again.
//
// Where the text comes from differs by platform:
//  - POSIX: the arguments are in the locale's character set (LC_CTYPE, set
//    by setlocale(LC_ALL, "") in main). In the C/POSIX locale, and when the
//    locale's set already is Shift-JIS, the bytes pass unchanged.
//  - Windows: the arguments come from the wide command line and reach the
//    parser as UTF-8; they are converted from there.
#pragma once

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

// A FILE argument as the path to hand to the file functions: on POSIX the
// bytes unchanged (file names are bytes there); on Windows in code page 932.
Conversion PathArgument(const std::string& argument);

#ifndef _WIN32
// POSIX: takes the locale from the environment (setlocale(LC_ALL, "")).
// Only its character set (LC_CTYPE) matters to the conversion, so other
// categories that cannot be loaded are let go. False when the character set
// named cannot be loaded: then the arguments' encoding is unknown, and
// `named` tells which locale, from which variable ("de_DE.UTF-8 (LANG)").
// C and POSIX always load.
bool UseEnvironmentLocale(std::string& named);
#endif
