// Windows: where solmina-cli's text goes. The tool composes every line in
// UTF-8 (paths are in the path form, file lines are turned from Shift-JIS
// by TerminalText); a ConsoleWriter is the stream buffer of std::ostream
// that takes that text to one of the standard handles:
//  - a console: WriteConsoleW, so every name shows right whatever the
//    console's code page;
//  - anything else (a file, a pipe): bytes in the console's output code page
//    (the ANSI code page when the process has no console), as UTF-8 as they
//    are when that code page is 65001. A character the code page lacks is
//    written as \xNN of its Shift-JIS bytes (as a file line's byte that does
//    not convert is), or of its UTF-8 bytes when Shift-JIS lacks it too:
//    never '?' or a look-alike. Line ends follow the C runtime's text mode
//    of the stream, as before (CR LF).
// Text is written at each flush; a UTF-8 sequence cut by a flush waits for
// its end.
#pragma once

#include <cstdio>
#include <streambuf>
#include <string>

class ConsoleWriter final : public std::streambuf {
 public:
  // stream: stdout or stderr; handle: its STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
  ConsoleWriter(std::FILE* stream, unsigned long standardHandle);
  ~ConsoleWriter() override;
  ConsoleWriter(const ConsoleWriter&) = delete;
  ConsoleWriter& operator=(const ConsoleWriter&) = delete;

  // The bytes written for UTF-8 text in code page codePage, by the rule
  // above (the part that does not go to a console).
  static std::string InCodePage(const std::string& utf8, unsigned codePage);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // Writes the whole sequences pending; -1 when the output refused them.
  int WritePending();

  std::FILE* stream_;
  void* console_;      // the console's handle, or null when the output is not one
  unsigned codePage_;  // when not a console
  std::string pending_;
};
