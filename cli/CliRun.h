// solmina-cli apart from its platform entry point: parse, convert, run over
// the files, report. Arguments are as the platform's main hands them on (the
// locale's bytes on POSIX, UTF-8 on Windows); see ShiftJis.h.
#pragma once

#include <functional>
#include <istream>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

constexpr int kExitDone = 0;      // every file was done (rewritten, unchanged or skipped)
constexpr int kExitFileFailed = 1;
constexpr int kExitUsage = 2;     // bad usage or unconvertible text: no file touched

// Runs the tool on args (without the program's name). Per-file lines and the
// summary go to out, errors to err; with errIsTerminal and many files (and
// not quiet) a progress line on err is rewritten in place. stopRequested,
// when given, is asked after each file: true ends the run there, as Esc
// ends the window's (the summary counts the files not processed); a dry
// run (-n, --diff) asks it within each file too, every few megabytes, and
// leaves the file in hand at a stop. Returns the exit status. in: standard
// input, for --files-from=- (null: std::cin).
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool errIsTerminal, const std::function<bool()>& stopRequested = nullptr,
           std::istream* in = nullptr);
