// The lines solmina-cli prints: one per file on stdout, a summary, and the
// errors on stderr. Paths are printed as the run got them (Shift-JIS on
// Windows, the argument's bytes on POSIX). Each line ends with '\n'.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "replace/ReplaceRun.h"
#include "replace/RewriteJournal.h"

// "<path>: 3 replacements, changed" ("would change" in a dry run; " (UTF-8)"
// after it for a file not in Shift-JIS), or "<path>: skipped, not a text
// file (it holds a NUL byte)" (for UTF-16 of an odd length, "(an odd number
// of bytes for UTF-16)"), or "<path>: skipped, " and NotHeldText.
std::string FileLine(const FileReport& report, bool dryRun);

// Why the pairs were not applied to a file whose encoding cannot hold them:
// "a Shift-JIS file cannot hold U+1F600 of the pairs; left as it was".
std::string NotHeldText(const FileReport& report);

// "<path>: warning: looks like UTF-8, not Shift-JIS", for a file with the
// encoding note (FileNotes::looksLikeUtf8).
std::string EncodingWarningLine(const FileReport& report);

// "solmina-cli: <path>: <what failed>: <the system's reason>; <what became
// of the file>", naming the recovery file or the backup that could not be
// written when there is one. Without a reason from the system, a guess.
std::string FailureLine(const RunFailure& failure);

// "3 files: 1 changed, 1 unchanged, 1 skipped, 0 failed; 4 replacements",
// with what a stop or a dry run left out. listed: the number of FILEs given.
// Why regular-expression pairs cannot run, in English: "SEARCH: ..." or
// "REPLACEMENT: ..." for the typed pair; for a list, "line 3: ..." when
// lines gives each pair's line, else "pair 2: ...".
std::string PatternFaultText(const PatternFault& fault, bool list, const std::vector<std::size_t>& lines = {});
// What the start did with the file of a run that was stopped part way
// (replace/RewriteJournal.h), as a line for err.
std::string RecoveryLine(const RecoveryNote& note);

std::string SummaryLine(const RunTotals& totals, int listed, bool dryRun);

// For -v: a line per pair, "  pair 2: <search> -> <replacement>: 4
// replacements", the fields written with their escapes (as in a list file)
// and turned into terminal text by toOutput. utf8: the pairs are UTF-8
// (else code page 932). asWritten: regular expressions, written as they
// were typed (their notation is their own).
std::string PairCountLines(const RunTotals& totals, const std::vector<ReplacePair>& pairs, bool utf8,
                           const std::function<std::string(const std::string&)>& toOutput, bool asWritten = false);

// Where a stop from outside found the tool.
enum class StopPoint {
  BeforeAnyFile,  // during a folder walk, or before the first file
  AfterAFile,     // a run finishes the file in hand
  InADryRun,      // a dry run stops where it is, having written nothing
};

// What a stop from outside did, named by how it came (stopName: "SIGINT",
// "Ctrl+C"): "solmina-cli: stopped by SIGINT after the file in hand; no
// file after it was touched"; before the run opened any file "... before
// any file was opened; no file was touched"; in a dry run "... during a
// dry run; nothing was written".
std::string StopLine(const std::string& stopName, StopPoint point);

// "solmina-cli: <role> <problem>; no file was touched", where role is
// "SEARCH", "REPLACEMENT" or "FILE <n>" and problem a Conversion's.
std::string UnconvertibleLine(const std::string& role, const std::string& problem);
