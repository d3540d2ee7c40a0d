// Entry point of solmina-cli: gathers the arguments in the platform's way
// and hands them to RunCli. POSIX: the locale comes from the environment and
// the arguments are its bytes; a character set that cannot be loaded is
// refused (exit 2) rather than taken as C's. Windows: the wide command line
// in the path form (UTF-8, every name kept), and output through
// ConsoleWriter (WriteConsoleW to a console, else the console's code page).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "CliRun.h"

#ifdef _WIN32
#include <windows.h>
#include <io.h>

#include "ConsoleWriter.h"
#include "PathText.h"

// The C runtime splits the wide command line (the rules CommandLineToArgvW
// follows). CommandLineToArgvW itself would bring in shell32, whose loading
// makes every start under Wine about a tenth of a second slower: as long as
// rewriting a few hundred small files.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(fileio::PathFromWide(argv[i]));
  ConsoleWriter outWriter(stdout, STD_OUTPUT_HANDLE), errWriter(stderr, STD_ERROR_HANDLE);
  std::ostream out(&outWriter), err(&errWriter);
  return RunCli(args, out, err, _isatty(_fileno(stderr)) != 0);
}
#else
#include <unistd.h>

#include "ShiftJis.h"

int main(int argc, char** argv) {
  std::string locale;
  if (!UseEnvironmentLocale(locale)) {
    std::cerr << "solmina-cli: the locale " << locale
              << " cannot be loaded, so the character set of the arguments is unknown;"
                 " no file was touched\n"
                 "Install that locale, or set LC_ALL to an installed one ('locale -a'),"
                 " or to C to take the arguments' bytes as they are.\n";
    return kExitUsage;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunCli(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
#endif
