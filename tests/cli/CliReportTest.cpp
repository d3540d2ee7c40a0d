// The wording of solmina-cli's lines: every failure names the file and what
// became of it, counts agree in number, a stop and a dry run say so.
#include <gtest/gtest.h>

#include "cli/CliReport.h"

namespace {

// Fills only the fields the tests vary. Any other field of the report keeps its default, so a test
// that needs the encoding or the odd-length flag sets it on the returned copy.
FileReport Report(std::size_t replacements, bool changed, bool skipped = false) {
  FileReport report;
  report.path = "dir/f.txt";
  report.replacements = replacements;
  report.changed = changed;
  report.skippedNotText = skipped;
  return report;
}

TEST(FileLine, SaysCountAndChange) {
  EXPECT_EQ(FileLine(Report(3, true), false), "dir/f.txt: 3 replacements, changed\n");
  // The singular is for exactly 1; 0 takes the plural, as the next case shows.
  EXPECT_EQ(FileLine(Report(1, true), false), "dir/f.txt: 1 replacement, changed\n");
  EXPECT_EQ(FileLine(Report(0, false), false), "dir/f.txt: 0 replacements, unchanged\n");
  // The second argument marks a dry run: the count stays and only the verb changes.
  EXPECT_EQ(FileLine(Report(2, true), true), "dir/f.txt: 2 replacements, would change\n");
  // A skip takes the place of both count and change, so the 0 passed here must not show up in the
  // line.
  EXPECT_EQ(FileLine(Report(0, false, true), false),
            "dir/f.txt: skipped, not a text file (it holds a NUL byte)\n");
  FileReport odd = Report(0, false, true);
  // The skip flag is still set; this one only selects the other reason, in place of the NUL byte.
  odd.oddUtf16Length = true;
  odd.encoding = FileEncoding::Utf16Be;
  EXPECT_EQ(FileLine(odd, true), "dir/f.txt: skipped, not a text file (an odd number of bytes for UTF-16)\n");
}

TEST(EncodingWarningLine, NamesTheFile) {
  EXPECT_EQ(EncodingWarningLine(Report(0, false)), "dir/f.txt: warning: looks like UTF-8, not Shift-JIS\n");
}

TEST(FailureLine, NamesFileAndReason) {
  struct Case {
    FailureKind kind;
    const char* reason;
  };
  // Each reason is a fragment to be found, so the words around it may change freely. A kind
  // without a row here is not checked by this loop.
  const Case cases[] = {
      {FailureKind::CannotOpenForReading, "cannot be opened for reading"},
      {FailureKind::CannotOpenForWriting, "cannot be opened for writing"},
      {FailureKind::TooLong, "too large"},
      {FailureKind::ReadFailed, "reading failed"},
      {FailureKind::WriteFailed, "original bytes were put back"},
      {FailureKind::WriteFailedSaved, "they are saved in dir/f.txt.solmina-recovery"},
      {FailureKind::WriteFailedLost, "may be incomplete"},
      {FailureKind::OutOfMemory, "not enough memory"},
      {FailureKind::BackupFailed, "its backup cannot be written; left as it was (dir/f.txt.bak)"},
  };
  for (const Case& c : cases) {
    RunFailure failure;
    failure.kind = c.kind;
    failure.path = "dir/f.txt";
    // The expected fragment holds this path, so a line that drops it fails.
    if (c.kind == FailureKind::WriteFailedSaved) failure.recoveryPath = "dir/f.txt.solmina-recovery";
    if (c.kind == FailureKind::BackupFailed) failure.backupPath = "dir/f.txt.bak";
    const std::string line = FailureLine(failure);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(line.rfind("solmina-cli: dir/f.txt: ", 0), 0u) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_EQ(line.back(), '\n');
  }
}

// The system's reason follows what failed, in place of the guess.
TEST(FailureLine, NamesTheSystemsReason) {
  RunFailure failure;
  failure.path = "f.txt";
  failure.kind = FailureKind::CannotOpenForWriting;
  // With no system error set, the line falls back to the guess in brackets.
  EXPECT_EQ(FailureLine(failure),
            "solmina-cli: f.txt: cannot be opened for writing (read-only, in use or refused); "
            "left as it was\n");
  failure.systemError = 13;
  // The system's wording differs between platforms, so the expected text is built from the same
  // lookup. The check for a non-empty text below keeps an empty reason from passing unnoticed.
  EXPECT_EQ(FailureLine(failure), "solmina-cli: f.txt: cannot be opened for writing: " +
                                      fileio::ErrorText(13) + "; left as it was\n");
  EXPECT_FALSE(fileio::ErrorText(13).empty());
  failure.kind = FailureKind::CannotOpenForReading;
  // This value shares the field with the system's error numbers but has a fixed text, so it can be
  // spelled out.
  failure.systemError = fileio::kNotARegularFile;
  EXPECT_EQ(FailureLine(failure), "solmina-cli: f.txt: cannot be opened for reading: not a regular file\n");
}

TEST(SummaryLine, CountsEveryKind) {
  RunTotals totals;
  totals.filesDone = 4;
  totals.filesChanged = 2;
  totals.filesSkipped = 1;
  totals.replacements = 7;
  // Unchanged has no total of its own: 4 done less 2 changed less 1 skipped gives 1.
  EXPECT_EQ(SummaryLine(totals, 4, false),
            "4 files: 2 changed, 1 unchanged, 1 skipped, 0 failed; 7 replacements\n");
  // A failed file is not among those done: 4 done and 1 failed out of 7 leave 2 not processed,
  // while unchanged stays 1.
  totals.filesFailed = 1;
  EXPECT_EQ(SummaryLine(totals, 7, false),
            "7 files: 2 changed, 1 unchanged, 1 skipped, 1 failed; 7 replacements; "
            "stopped, 2 not processed\n");
  RunTotals one;
  one.filesDone = 1;
  one.filesChanged = 1;
  one.replacements = 1;
  EXPECT_EQ(SummaryLine(one, 1, true),
            "1 file: 1 would change, 0 unchanged, 0 skipped, 0 failed; 1 replacement "
            "(dry run: nothing written)\n");
}

TEST(UnconvertibleLine, SaysNothingWasTouched) {
  EXPECT_EQ(UnconvertibleLine("SEARCH", "holds U+00E9, which Shift-JIS cannot hold"),
            "solmina-cli: SEARCH holds U+00E9, which Shift-JIS cannot hold; no file was touched\n");
}

}  // namespace
