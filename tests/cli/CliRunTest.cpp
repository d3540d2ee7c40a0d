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

using namespace std::string_literals;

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
  const int replacementRefused = Run({"--encoding=sjis", "a", "\xF0\x9F\x98\x80", a});
  const std::string replacementErr = err_.str();
  const int searchRefused = Run({"--encoding=sjis", "caf\xC3\xA9", "b", a});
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

// A file named twice is in the list once: one diff, of the file as it is.
TEST_F(CliRun, DiffOfAFileNamedTwiceIsMadeOnce) {
  const std::string a = Put("a.txt", "ab\r\n");
  EXPECT_EQ(Run({"--diff", "-q", "a", "aa", a, a}), kExitDone);
  const std::string headers = "--- " + HeaderName("a/" + a) + "\t\n+++ " + HeaderName("b/" + a) + "\t\n";
  EXPECT_EQ(out_.str(), headers + "@@ -1 +1 @@\n-ab\n+aab\n");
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

// A dry run (-n, --diff) is stopped within a file too, at whichever
// question the stop comes: the file in hand gets no line and no diff, and
// the summary counts it as not processed. Unstopped, the same run asks
// within the file and prints the whole diff. A real run is asked only after
// the file, which it finishes.
TEST_F(CliRun, ADryRunStopsWithinTheFileInHand) {
  std::string line;  // 16 MB, a few times what is worked through between two questions
  while (line.size() < (std::size_t{16} << 20)) line += "tanuki and a fox, ";
  const std::string a = Put("a.txt", line + "\r\n");
  const std::string stopped =
      "1 file: 0 would change, 0 unchanged, 0 skipped, 0 failed; 0 replacements; stopped, 1 not processed"
      " (dry run: nothing written)\n";
  for (const char* mode : {"-n", "--diff"}) {
    SCOPED_TRACE(mode);
    const std::vector<std::string> args = {mode, "tanuki", "kitsune", a};
    out_.str("");
    int asked = 0;
    EXPECT_EQ(RunCli(args, out_, err_, false, CliStops{[&asked] { return ++asked, false; }, nullptr, nullptr}), kExitDone);
    const std::string whole = out_.str();
    EXPECT_NE(whole.find(std::string(mode) == "-n" ? "would change\n" : "\n+kitsune and a fox"), std::string::npos);
    ASSERT_GE(asked, 4) << "asked within the file, then after it";
    // The first question comes before the first file: a stop there opens none.
    for (int at = 1; at <= asked; ++at) {
      SCOPED_TRACE(at);
      out_.str("");
      // A stop, once asked for, stays asked for, as a signal's record does.
      int n = 0;
      bool stop = false;
      const CliStops stops{[&n, &stop, at] { return stop = stop || ++n == at; }, nullptr, nullptr};
      EXPECT_EQ(RunCli(args, out_, err_, false, stops), at == 1 ? kExitFileFailed : kExitDone);
      EXPECT_TRUE(stop);
      if (at == 1) {
        EXPECT_EQ(out_.str(), "");
        continue;
      }
      // At the last two questions (after the file, and the tool's look for
      // a stop line at its end) the file is done: a stop then leaves nothing
      // out. (Compared whole, shown by its start: the diff is 32 MB.)
      EXPECT_TRUE(out_.str() == (at < asked - 1 ? stopped : whole)) << out_.str().substr(0, 300);
    }
  }
  out_.str("");
  int asked = 0;
  // Asked before the file, after it and at the tool's end, never within
  // it: the real run finishes the file.
  EXPECT_EQ(RunCli({"tanuki", "kitsune", a}, out_, err_, false,
                   CliStops{[&asked] { return ++asked > 1; }, nullptr, nullptr}),
            kExitDone);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(Bytes(a).find("tanuki"), std::string::npos) << "the real run finished the file";
  EXPECT_EQ(err_.str(), "");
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
    for (const char* arg : {"--encoding=sjis", "old", "new"}) args.push_back(arg);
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

// By default each file is read in its own encoding: the a after あ in UTF-8
// is found, the Õ\x that holds 表's bytes is left alone, UTF-16 is searched
// by its units, and each line names the encoding that is not Shift-JIS.
// (The C locale: the arguments' bytes are Shift-JIS; on Windows, UTF-8.)
TEST_F(CliRun, ReadsEachFileInItsOwnEncoding) {
  const std::string u = Put("u.txt", "\xE3\x81\x82" "a\n"), s = Put("s.txt", "\x82\xA0" "a\r\n"),
                    w = Put("w.txt", "\xFF\xFE" "a\0\r\0\n\0"s), v = Put("v.txt", "\xC3\x95\\x\n");
  EXPECT_EQ(Run({"a", "b", u, s, w}), kExitDone);
  EXPECT_EQ(out_.str(), u + ": 1 replacement, changed (UTF-8)\n" + s + ": 1 replacement, changed\n" +
                            w + ": 1 replacement, changed (UTF-16LE)\n" +
                            "3 files: 3 changed, 0 unchanged, 0 skipped, 0 failed; 3 replacements\n");
  EXPECT_EQ(Bytes(u), "\xE3\x81\x82" "b\r\n");
  EXPECT_EQ(Bytes(s), "\x82\xA0" "b\r\n");
  EXPECT_EQ(Bytes(w), "\xFF\xFE" "b\0\r\0\n\0"s);
#ifdef _WIN32
  EXPECT_EQ(Run({"\xE8\xA1\xA8", "\xE8\xA3\x8F", v}), kExitDone);  // 表 -> 裏, UTF-8 on Windows
#else
  EXPECT_EQ(Run({"\x95\x5C", "\x97\xA0", v}), kExitDone);  // 表 -> 裏
#endif
  EXPECT_EQ(Bytes(v), "\xC3\x95\\x\r\n");
  EXPECT_EQ(err_.str(), "") << "no warning: the UTF-8 file was read as UTF-8";
  EXPECT_EQ(Run({"--encoding=utf-8", "a", "b", s}), kExitDone);
  EXPECT_EQ(Bytes(s), "\x82\xA0" "b\r\n") << "read as UTF-8, 82 A0 is two bytes of no character";
  EXPECT_EQ(Run({"--encoding=utf-16", "a", "b", s}), kExitUsage);
}

// A file that is not text is named for what it is: a NUL, or UTF-16 of an
// odd number of bytes.
TEST_F(CliRun, AFileThatIsNotTextIsNamedForWhatItIs) {
  const std::string odd = Put("odd.txt", "\xFF\xFE" "a\0\r\0\n\0\x0A"s), nul = Put("zero.txt", "a\0\r\n"s);
  EXPECT_EQ(Run({"a", "b", odd, nul}), kExitDone);
  EXPECT_EQ(out_.str(), odd + ": skipped, not a text file (an odd number of bytes for UTF-16)\n" + nul +
                            ": skipped, not a text file (it holds a NUL byte)\n" +
                            "2 files: 0 changed, 0 unchanged, 2 skipped, 0 failed; 0 replacements\n");
  EXPECT_EQ(Bytes(odd), "\xFF\xFE" "a\0\r\0\n\0\x0A"s);
}

// A list of pairs that can apply nothing, or holds a search that never
// matches, is refused by what it is, before any file is touched: a run of
// it would only rewrite line ends ("0 replacements, changed").
TEST_F(CliRun, AListWithoutAPairOrWithACrInASearchIsRefused) {
  const std::string f = Put("f.txt", "a\nb\n");
  const struct {
    const char* bytes;
    std::string problem;
  } cases[] = {
      {"# only comments\n\n", "no pair (only comments and empty lines)"},
      {"", "no pair (only comments and empty lines)"},
      {"b\tc\na\rb\tx\n", "line 2: the search holds a CR, which could never match (the text of a file holds none)"},
  };
  for (const auto& c : cases) {
    const std::string list = Put("list.txt", c.bytes);
    EXPECT_EQ(Run({"--pairs", list, f}), kExitUsage);
    EXPECT_EQ(err_.str(), "solmina-cli: " + list + ": " + c.problem + "; no file was touched\n");
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(Bytes(f), "a\nb\n");
  }
}

#ifndef _WIN32
// A character that Shift-JIS cannot hold: the Shift-JIS files are named and
// left as they are, the others take it; the diff of a UTF-8 and of a UTF-16
// file is in the terminal's set, each header naming the encoding.
TEST_F(CliRun, APairShiftJisCannotHoldLeavesShiftJisFilesAndNamesThem) {
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale here";
  const std::string s = Put("s.txt", "a\n"), u = Put("u.txt", "\xC3\xA9" "a\r\n"),
                    w = Put("w.txt", "\xFE\xFF\0a\0\n"s);
  const int skipped = Run({"a", "\xF0\x9F\x98\x80", s, u});
  const std::string skippedOut = out_.str();
  const std::string u2 = Put("u2.txt", "\xC3\xA9" "a\r\n");
  const int diffed = Run({"--diff", "a", "\xE3\x81\x82", u2, w});
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_EQ(skipped, kExitDone);
  EXPECT_EQ(skippedOut, s + ": skipped, a Shift-JIS file cannot hold U+1F600 of the pairs; left as it was\n" +
                            u + ": 1 replacement, changed (UTF-8)\n" +
                            "2 files: 1 changed, 0 unchanged, 1 skipped, 0 failed; 1 replacement\n");
  EXPECT_EQ(Bytes(s), "a\n");
  EXPECT_EQ(Bytes(u), "\xC3\xA9\xF0\x9F\x98\x80\r\n");
  EXPECT_EQ(diffed, kExitDone);
  EXPECT_EQ(out_.str(), "--- " + HeaderName("a/" + u2) + "\tUTF-8\n+++ " + HeaderName("b/" + u2) +
                            "\tUTF-8\n@@ -1 +1 @@\n-\xC3\xA9" "a\n+\xC3\xA9\xE3\x81\x82\n" +
                            "--- " + HeaderName("a/" + w) + "\tUTF-16BE\n+++ " + HeaderName("b/" + w) +
                            "\tUTF-16BE\n@@ -1 +1 @@\n-a\n+\xE3\x81\x82\n" +
                            "2 files: 2 would change, 0 unchanged, 0 skipped, 0 failed; 2 replacements"
                            " (dry run: nothing written)\n");
  EXPECT_EQ(Bytes(w), "\xFE\xFF\0a\0\n"s);
}
#endif
