// Entry point of solmina-cli: gathers the arguments in the platform's way
// and hands them to RunCli. POSIX: the locale comes from the environment and
// the arguments are its bytes; a character set that cannot be loaded is
// refused (exit 2) rather than taken as C's. Windows: the wide command line
// in the path form (UTF-8, every name kept), and output through
// ConsoleWriter (WriteConsoleW to a console, else the console's code page).
// On both, a stop from outside ends the tool at once while it reads its
// lists, and from then on the run after the file in hand (StopSignals.h);
// output that could not be written exits 2.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/StopSignals.h"

namespace {

// Standard output or error as the tool writes to it: passed on to the
// stream buffer that takes it out (the C stream's, or on Windows a
// ConsoleWriter), remembering why the first write that failed did fail
// (errno, taken then).
class CheckedStreamBuf : public std::streambuf {
 public:
  explicit CheckedStreamBuf(std::streambuf& target) : target_(target) {}
  bool Failed() const { return failed_; }
  int FirstError() const { return firstError_; }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    errno = 0;
    if (target_.sputn(s, n) != n) Fail();
    return failed_ ? 0 : n;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  int sync() override {
    errno = 0;
    if (target_.pubsync() != 0) Fail();
    return failed_ ? -1 : 0;
  }

 private:
  void Fail() {
    if (!failed_) firstError_ = errno;
    failed_ = true;
  }

  std::streambuf& target_;
  bool failed_ = false;
  int firstError_ = 0;
};

// The run with stops from outside caught (RunCli says what a stop did);
// then the output checked (a standard output or error that failed to take
// it all is bad use of the tool: exit 2, with a message where one can
// still go) and a stop ended as it asks (StopSignals.h).
int RunAndFinish(const std::vector<std::string>& args, bool errIsTerminal, std::streambuf& outTarget,
                 std::streambuf& errTarget) {
  CatchStopRequests();
  FailWritesOverTheSizeLimit();
  CheckedStreamBuf out(outTarget), err(errTarget);
  std::streambuf* const coutWas = std::cout.rdbuf(&out);
  std::streambuf* const cerrWas = std::cerr.rdbuf(&err);
  CliStops stops;
  stops.requested = StopRequestedFromOutside;
  stops.name = StopRequestName;
  stops.heldFromHere = HoldStopsFromHere;
  int status = RunCli(args, std::cout, std::cerr, errIsTerminal, stops);
  std::cout.flush();
  if (out.Failed()) {
    const int why = out.FirstError();
    std::cerr << "solmina-cli: cannot write to standard output"
              << (why ? std::string(": ") + std::strerror(why) : std::string()) << "\n";
    status = kExitUsage;
  }
  std::cerr.flush();
  if (err.Failed()) status = kExitUsage;
  std::cout.rdbuf(coutWas);
  std::cerr.rdbuf(cerrWas);
  EndAsStopped();
  return status;
}

}  // namespace

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "cli/ConsoleWriter.h"
#include "textfile/PathText.h"

// The C runtime splits the wide command line (the rules CommandLineToArgvW
// follows). CommandLineToArgvW itself would bring in shell32, whose loading
// makes every start under Wine about a tenth of a second slower: as long as
// rewriting a few hundred small files.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(fileio::PathFromWide(argv[i]));
  _setmode(_fileno(stdin), _O_BINARY);  // a --files-from=- list as its bytes: NULs, CR LF, 0x1A
  ConsoleWriter outWriter(stdout, STD_OUTPUT_HANDLE), errWriter(stderr, STD_ERROR_HANDLE);
  return RunAndFinish(args, _isatty(_fileno(stderr)) != 0, outWriter, errWriter);
}
#else
#include <unistd.h>

#include "cli/CommandLineText.h"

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
  return RunAndFinish(args, isatty(STDERR_FILENO) != 0, *std::cout.rdbuf(), *std::cerr.rdbuf());
}
#endif
