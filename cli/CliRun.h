// solmina-cli apart from its platform entry point: parse, convert, run over
// the files, report. Arguments are as the platform's main hands them on (the
// locale's bytes on POSIX, UTF-8 on Windows); see CommandLineText.h.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

constexpr int kExitDone = 0;      // every file was done (rewritten, unchanged or skipped)
constexpr int kExitFileFailed = 1;
constexpr int kExitUsage = 2;     // bad usage or unconvertible text: no file touched

// The stops from outside as the run meets them (cli/StopSignals.h gives
// the tool's, the tests give their own). Each may be left empty.
struct CliStops {
  // True once a stop was asked for. Asked after each folder walked, before
  // the first file and after each file (a dry run also within each file):
  // true ends the run there, as Esc ends the window's (the summary counts
  // the files not processed).
  std::function<bool()> requested;
  // How the stop came, for its line on err ("SIGINT"); empty: no line.
  std::function<std::string()> name;
  // Called once the lists are read, before any folder is walked: until
  // then nothing is in hand, and a stop may end the tool at once (a list
  // read from a pipe or a terminal can keep it waiting).
  std::function<void()> heldFromHere;
};

// Runs the tool on args (without the program's name). Per-file lines and the
// summary go to out, errors to err; with errIsTerminal and many files (and
// not quiet) a progress line on err is rewritten in place. stops.requested,
// when given, is asked after each file: true ends the run there, as Esc
// ends the window's (the summary counts the files not processed); a dry
// run (-n, --diff) asks it within each file too, every few megabytes, and
// leaves the file in hand at a stop. After a stop, a line on err says
// whether it came after a file or before any was opened (StopLine).
// Returns the exit status. in: standard input, for --files-from=- and
// --pairs=- (null: std::cin).
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool errIsTerminal, const CliStops& stops = CliStops(), std::istream* in = nullptr);
