// solmina-cli's run in the process: exit codes, what goes to stdout and to
// stderr, refusals before any file is touched, and the progress line.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <sstream>

#include "cli/CliRun.h"
#include "cli/CliOptions.h"
#include "tests/cli/DiffHeader.h"
#include "tests/common/RunTestSupport.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The line of a file that does not exist, with the system's reason.
std::string MissingLine(const std::string& path) {
#ifdef _WIN32
  const int kNoSuchFile = ERROR_FILE_NOT_FOUND;
#else
  const int kNoSuchFile = ENOENT;
#endif
  return "solmina-cli: " + path + ": cannot be opened for reading: " + fileio::ErrorText(kNoSuchFile) +
         "\n";
}

class CliRun : public ScratchFolderTest {
 protected:
  int Run(const std::vector<std::string>& args, bool terminal = false) {
    out_.str("");
    err_.str("");
    return RunCli(args, out_, err_, terminal);
  }
  std::ostringstream out_, err_;
};

TEST_F(CliRun, RewritesEachFileAndSumsUp) {
  const std::string a = Put("a.txt", "xa\r\nay\r\n"), b = Put("b.txt", "none\r\n");
  EXPECT_EQ(Run({"a", "b", a, b}), kExitDone);
  EXPECT_EQ(out_.str(), a + ": 2 replacements, changed\n" + b + ": 0 replacements, unchanged\n" +
                            "2 files: 1 changed, 1 unchanged, 0 skipped, 0 failed; 2 replacements\n");
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Bytes(a), "xb\r\nby\r\n");
}

TEST_F(CliRun, EscapesAreDecoded) {
  const std::string a = Put("a.txt", "a b\r\n");
  EXPECT_EQ(Run({"-q", " ", "\\n", a}), kExitDone);
  EXPECT_EQ(out_.str(), "") << "quiet";
  EXPECT_EQ(Bytes(a), "a\r\nb\r\n");
}

TEST_F(CliRun, ACrInThePairIsACrNeverABackslash) {
  // A search holding a CR can never match the text form: refused before
  // any file is touched, whatever the CR stands next to.
  const std::string a = Put("a.txt", "C:\\dir\\file\r\n"), b = Put("b.txt", "old\r\n");
  for (const char* search : {"\r", "old\r", "\\\\\r", "\xE6\x97\xA5\r"}) {  // ...日 CR
    EXPECT_EQ(Run({search, "/", a, b}), kExitUsage) << search;
    EXPECT_EQ(err_.str(), "solmina-cli: the search holds a CR; was it read from a CR LF file?"
                          " No file was touched.\n");
    EXPECT_EQ(out_.str(), "");
  }
  EXPECT_EQ(Bytes(a), "C:\\dir\\file\r\n");
  EXPECT_EQ(Bytes(b), "old\r\n");
  // In the replacement a CR stays a CR, beside an escaped backslash too.
  EXPECT_EQ(Run({"-q", "old", "new\\\\\r", b}), kExitDone) << err_.str();
  EXPECT_EQ(Bytes(b), "new\\\r\r\n");
}

// -n at the end is a dry run, not a file named -n.
TEST_F(CliRun, AnOptionAfterTheFilesCounts) {
  const std::string e = Put("e.txt", "a\r\n");
  EXPECT_EQ(Run({"a", "X", e, "-n"}), kExitDone) << err_.str();
  EXPECT_EQ(Bytes(e), "a\r\n");
  EXPECT_NE(out_.str().find("dry run: nothing written"), std::string::npos) << out_.str();
  EXPECT_EQ(err_.str(), "");
}

TEST_F(CliRun, BadUsageExits2) {
  EXPECT_EQ(Run({"a", "b"}), kExitUsage);
  EXPECT_NE(err_.str().find("missing FILE"), std::string::npos);
  EXPECT_NE(err_.str().find("--help"), std::string::npos);
  EXPECT_EQ(Run({"--bogus", "a", "b", "f"}), kExitUsage);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(CliRun, HelpAndVersionExit0) {
  EXPECT_EQ(Run({"--help"}), kExitDone);
  EXPECT_EQ(out_.str(), UsageText());
  EXPECT_EQ(Run({"--version"}), kExitDone);
  EXPECT_EQ(out_.str().rfind("solmina-cli ", 0), 0u);
}

TEST_F(CliRun, FailedFileStopsTheRunAndExits1) {
  const std::string a = Put("a.txt", "a\r\n"), c = Put("c.txt", "a\r\n");
  const std::string missing = PathOf("missing.txt");
  EXPECT_EQ(Run({"a", "z", a, missing, c}), kExitFileFailed);
  EXPECT_EQ(err_.str(), MissingLine(missing));
  EXPECT_NE(out_.str().find("1 failed; 1 replacement; stopped, 1 not processed"), std::string::npos)
      << out_.str();
  EXPECT_EQ(Bytes(a), "z\r\n");
  EXPECT_EQ(Bytes(c), "a\r\n");
  // Keep going: the rest is done, the exit status still tells of the failure.
  EXPECT_EQ(Run({"-k", "a", "z", missing, c}), kExitFileFailed);
  EXPECT_EQ(Bytes(c), "z\r\n");
}

TEST_F(CliRun, UnconvertibleTextTouchesNothing) {
#ifndef _WIN32
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale here";
#endif
  const std::string a = Put("a.txt", "a\n");
  const int replacementRefused = Run({"a", "\xF0\x9F\x98\x80", a});
  const std::string replacementErr = err_.str();
  const int searchRefused = Run({"caf\xC3\xA9", "b", a});
#ifndef _WIN32
  std::setlocale(LC_ALL, old.c_str());
#endif
  EXPECT_EQ(replacementRefused, kExitUsage);
  EXPECT_EQ(replacementErr,
            "solmina-cli: REPLACEMENT holds U+1F600, which Shift-JIS cannot hold; "
            "no file was touched\n");
  EXPECT_EQ(searchRefused, kExitUsage);
  EXPECT_NE(err_.str().find("SEARCH holds U+00E9"), std::string::npos) << err_.str();
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(Bytes(a), "a\n") << "not even the line ends were touched";
}

// --diff: the diff of each file whose text would change, then the dry
// run's summary; with -q the diffs alone. Nothing is written.
TEST_F(CliRun, DiffShowsTheChangedTextsAndWritesNothing) {
  const std::string a = Put("a.txt", "x\r\nold\r\n"), b = Put("b.txt", "line ends only\n"),
                    c = Put("c.txt", "old");
  const std::string diffs = "--- " + HeaderName("a/" + a) + "\t\n+++ " + HeaderName("b/" + a) +
                            "\t\n@@ -1,2 +1,2 @@\n x\n-old\n+new\n" + "--- " + HeaderName("a/" + c) +
                            "\t\n+++ " + HeaderName("b/" + c) + "\t\n@@ -1 +1 @@\n-old\n" +
                            "\\ No newline at end of file\n+new\n\\ No newline at end of file\n";
  EXPECT_EQ(Run({"--diff", "old", "new", a, b, c}), kExitDone);
  EXPECT_EQ(out_.str(), diffs + "3 files: 3 would change, 0 unchanged, 0 skipped, 0 failed; "
                                "2 replacements (dry run: nothing written)\n");
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Run({"--diff", "-q", "old", "new", a, b, c}), kExitDone);
  EXPECT_EQ(out_.str(), diffs);
  EXPECT_EQ(Bytes(a), "x\r\nold\r\n");
  EXPECT_EQ(Bytes(b), "line ends only\n");
  EXPECT_EQ(Bytes(c), "old");
}

// A file listed twice: the second diff is of the text the first entry
// leaves, as the run would meet it.
TEST_F(CliRun, DiffOfAFileListedTwiceStartsFromWhatTheFirstEntryLeaves) {
  const std::string a = Put("a.txt", "ab\r\n");
  EXPECT_EQ(Run({"--diff", "-q", "a", "aa", a, a}), kExitDone);
  const std::string headers = "--- " + HeaderName("a/" + a) + "\t\n+++ " + HeaderName("b/" + a) + "\t\n";
  EXPECT_EQ(out_.str(), headers + "@@ -1 +1 @@\n-ab\n+aab\n" + headers + "@@ -1 +1 @@\n-aab\n+aaaab\n");
  EXPECT_EQ(Bytes(a), "ab\r\n");
}

TEST_F(CliRun, DiffStopsAtAFailedFileAsADryRunDoes) {
  const std::string a = Put("a.txt", "old\r\n"), c = Put("c.txt", "old\r\n");
  const std::string missing = PathOf("missing.txt");
  EXPECT_EQ(Run({"--diff", "old", "new", missing, a}), kExitFileFailed);
  EXPECT_EQ(err_.str(), MissingLine(missing));
  EXPECT_EQ(out_.str().find("--- "), std::string::npos) << out_.str();
  EXPECT_EQ(Run({"--diff", "-k", "old", "new", missing, a, c}), kExitFileFailed);
  EXPECT_NE(out_.str().find("+++ " + HeaderName("b/" + c)), std::string::npos) << out_.str();
  EXPECT_EQ(Bytes(a), "old\r\n");
}

// The encoding warning goes to stderr in every mode but the quiet one; the
// file is still treated as Shift-JIS.
TEST_F(CliRun, AFileThatLooksLikeUtf8IsNamedInAWarning) {
  const std::string utf8 = "\xEF\xBB\xBF" "old\r\n";
  const std::vector<std::pair<std::vector<std::string>, bool>> modes = {
      {{}, true},           {{"-n"}, true},         {{"--diff"}, true},
      {{"-q"}, false},      {{"-n", "-q"}, false},  {{"--diff", "-q"}, false},
  };
  for (const auto& mode : modes) {
    const std::string u = Put("u.txt", utf8), s = Put("s.txt", "old\r\n");
    std::vector<std::string> args = mode.first;
    for (const char* arg : {"old", "new"}) args.push_back(arg);
    args.push_back(u);
    args.push_back(s);
    EXPECT_EQ(Run(args), kExitDone);
    EXPECT_EQ(err_.str(), mode.second ? u + ": warning: looks like UTF-8, not Shift-JIS\n" : "")
        << args[0];
    if (mode.first.empty()) {
      EXPECT_EQ(Bytes(u), "\xEF\xBB\xBF" "new\r\n") << "replaced all the same";
    }
  }
}

TEST_F(CliRun, ProgressOnlyOnATerminalWithManyFiles) {
  std::vector<std::string> args = {"a", "b"};
  for (int i = 0; i < 20; ++i) args.push_back(Put("f" + std::to_string(i), "a\r\n"));
  EXPECT_EQ(Run(args, /*terminal=*/false), kExitDone);
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Run(args, /*terminal=*/true), kExitDone);
  const std::string err = err_.str();
  EXPECT_NE(err.find("\rsolmina-cli: 1/20 files"), std::string::npos);
  EXPECT_NE(err.find("\rsolmina-cli: 20/20 files"), std::string::npos);
  EXPECT_EQ(err.back(), '\r') << "the progress line is wiped at the end";
  args.pop_back();  // 19 files are not many
  EXPECT_EQ(Run(args, /*terminal=*/true), kExitDone);
  EXPECT_EQ(err_.str(), "");
}

// Quiet means errors only, on a terminal too: no progress line, and a
// failure's line comes alone.
TEST_F(CliRun, QuietPrintsOnlyErrorsOnATerminal) {
  std::vector<std::string> args = {"-q", "a", "b"};
  for (int i = 0; i < 20; ++i) args.push_back(Put("f" + std::to_string(i), "a\r\n"));
  EXPECT_EQ(Run(args, /*terminal=*/true), kExitDone);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Bytes(args.back()), "b\r\n");
  const std::string missing = PathOf("missing.txt");
  args.insert(args.begin() + 13, missing);
  EXPECT_EQ(Run(args, /*terminal=*/true), kExitFileFailed);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), MissingLine(missing));
}

}  // namespace
