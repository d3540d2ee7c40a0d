// Wording of the tool's output, apart from the run so it can be checked.
#include "cli/CliReport.h"

#include <cstdio>

#include "replace/PairListFile.h"

namespace {

// Exactly 1 takes the singular, so zero reads "0 files". The caller passes both forms whole, and
// no plural is built here.
std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What happened to a failed file: what failed, the guess shown when the
// system gave no reason, and what became of the file.
struct Wording {
  // The three members point at string literals, so a Wording owns nothing and can be returned by
  // value. Each piece brings its own punctuation, a leading space or "; ", because FailureLine
  // joins them without separators; an empty piece then leaves no trace in the line.
  const char* what;
  const char* guess;
  const char* after;
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind. The return after it covers a value that no case names.
Wording WordingOf(FailureKind kind) {
  switch (kind) {
    case FailureKind::CannotOpenForReading: return {"cannot be opened for reading", "", ""};
    case FailureKind::CannotOpenForWriting:
      return {"cannot be opened for writing", " (read-only, in use or refused)", "; left as it was"};
    case FailureKind::TooLong: return {"too large (over 2 GiB of text)", "", "; left as it was"};
    case FailureKind::ReadFailed: return {"reading failed part way", "", "; left as it was"};
    case FailureKind::WriteFailed:
      return {"writing failed", " (disk full or drive lost?)", "; its original bytes were put back"};
    // The last piece must keep ending in "saved in ", since FailureLine puts the recovery path
    // directly behind it.
    case FailureKind::WriteFailedSaved:
      return {"writing failed", "",
              "; its original bytes could not be put back; they are saved in "};
    case FailureKind::OutOfMemory: return {"not enough memory to hold its text", "", "; left as it was"};
    case FailureKind::BackupFailed: return {"its backup cannot be written", "", "; left as it was"};
    case FailureKind::JournalFailed:
      return {"what would put it back after a stop cannot be written", " (its journal folder full or refused?)",
              "; left as it was"};
    case FailureKind::ChangedSinceRead: return {"changed since it was read", "", "; left as it was"};
    case FailureKind::WriteFailedLost:
      return {"writing failed", "",
              "; its original bytes could neither be put back nor saved: "
              "the file may be incomplete"};
  }
  return {"failed", "", ""};
}

}  // namespace

// The three skip tests come first and each returns, so the counts and the state are worded only
// for a file that was not skipped. When several flags are set, the first test decides the text.
std::string FileLine(const FileReport& report, bool dryRun) {
  if (report.skippedNotText)
    return report.path + (report.oddUtf16Length ? ": skipped, not a text file (an odd number of bytes for UTF-16)\n"
                                                : ": skipped, not a text file (it holds a NUL byte)\n");
  const std::string encoding = EncodingName(report.encoding);
  if (report.skippedNotHeld) return report.path + ": skipped, " + NotHeldText(report) + "\n";
  if (report.skippedTooCostly)
    return report.path + ": skipped, the pattern is too costly for this file; left as it was\n";
  // Three replacements in a changed UTF-8 file a.txt give "a.txt: 3 replacements, changed
  // (UTF-8)"; a dry run puts "would change" there instead. An unchanged file reads the same in
  // both modes.
  const char* state = report.changed ? (dryRun ? "would change" : "changed") : "unchanged";
  const std::string named =
      report.encoding == FileEncoding::ShiftJis ? std::string() : " (" + encoding + ")";
  const char* date = report.dateNotKept ? "; its modification time could not be kept" : "";
  return report.path + ": " + Count(report.replacements, "replacement", "replacements") + ", " +
         state + named + date + "\n";
}

std::string NotHeldText(const FileReport& report) {
  const std::string encoding = EncodingName(report.encoding);
  // Here 0xFFFD stands for bytes that decode to no character, so the message speaks of the bytes
  // instead of printing a code point that the pairs may not contain.
  if (report.refused == 0xFFFD)
    return "the pairs hold bytes that are no Shift-JIS text, which a " + encoding +
           " file cannot take";
  char code[16];
  // At least four hex digits are printed, and more when needed: 0xE9 becomes U+00E9 and 0x1F600
  // becomes U+1F600. The cast matches the argument to the l in %04lX.
  std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(report.refused));
  return "a " + encoding + " file cannot hold " + code + " of the pairs; left as it was";
}

std::string EncodingWarningLine(const FileReport& report) {
  return report.path + ": warning: looks like UTF-8, not Shift-JIS\n";
}

// The order is path, what failed, reason or guess, then the file's fate. A failed backup with the
// reason "disk full" gives "a.txt: its backup cannot be written: disk full; left as it was
// (a.txt.bak)" after the tool's name.
std::string FailureLine(const RunFailure& failure) {
  const Wording wording = WordingOf(failure.kind);
  const std::string reason = fileio::ErrorText(failure.systemError);
  std::string line = "solmina-cli: " + failure.path + ": " + wording.what +
                     (reason.empty() ? std::string(wording.guess) : ": " + reason) + wording.after;
  if (failure.kind == FailureKind::WriteFailedSaved) line += failure.recoveryPath;
  if (failure.kind == FailureKind::BackupFailed) line += " (" + failure.backupPath + ")";
  return line + "\n";
}

std::string PatternFaultText(const PatternFault& fault, bool list, const std::vector<std::size_t>& lines) {
  const bool inPattern = fault.kind == PatternFault::Kind::BadPattern;
  std::string where;
  if (!list) where = inPattern ? "SEARCH" : "REPLACEMENT";
  else if (fault.pair < lines.size()) where = "line " + std::to_string(lines[fault.pair]);
  else where = "pair " + std::to_string(fault.pair + 1);
  where += ": ";
  // fault.at counts from 0 and is shown from 1. For a list, the prefix names only the line or
  // pair, so a fault outside the pattern also says that the position is in the replacement.
  const std::string at = " (at character " + std::to_string(fault.at + 1) + (list && !inPattern ? " of the replacement)" : ")");
  switch (fault.kind) {
    case PatternFault::Kind::BadPattern:
      return where + "not a valid regular expression: " + fault.message + at;
    case PatternFault::Kind::BadReplacement:
      // A templateFault that no inner case names leaves both switches and gets the general
      // sentence at the end, as NotWritable does.
      switch (fault.templateFault) {
        case TemplateFault::Kind::UnclosedBrace: return where + "${ without its }" + at;
        case TemplateFault::Kind::EmptyBraces: return where + "${} names no group" + at;
        case TemplateFault::Kind::NotUtf8: return where + "the replacement is not valid UTF-8";
      }
      break;
    case PatternFault::Kind::NoSuchGroup:
      // An empty name means the group was given by number: group 3 prints as 3, while a group
      // called year prints as 'year'.
      return where + "the replacement names group " +
             (fault.name.empty() ? std::to_string(fault.group) : "'" + fault.name + "'") +
             ", which its pattern does not have" + at;
    case PatternFault::Kind::NotWritable: break;
  }
  return where + "the pair cannot be used" + at;
}

std::string RecoveryLine(const RecoveryNote& note) {
  std::string line = "solmina-cli: " + note.path + ": an earlier run was stopped while rewriting it; ";
  switch (note.kind) {
    case RecoveryNote::WasUntouched: line += "it had not been touched yet"; break;
    case RecoveryNote::Finished: line += "its new bytes were all written"; break;
    case RecoveryNote::PutBack: line += "its original bytes were put back"; break;
    case RecoveryNote::ChangedSince:
      line += "it was changed since by another program, or is gone: left as it is";
      break;
    case RecoveryNote::SavedBeside:
      line += "its original bytes could not be put back; they are saved in " + note.savedPath;
      break;
    case RecoveryNote::Lost:
      line += "its original bytes could neither be put back nor saved: tried again at the next start";
      break;
  }
  return line + "\n";
}

std::string SummaryLine(const RunTotals& totals, int listed, bool dryRun) {
  const int skipped = totals.filesSkipped + totals.filesNotHeld + totals.filesTooCostly;
  // filesDone includes skipped files but not failed ones, so both changed and skipped are taken
  // off. With 5 done, 2 changed and 1 skipped, 2 are unchanged.
  const int unchanged = totals.filesDone - totals.filesChanged - skipped;
  std::string line = Count(static_cast<std::size_t>(listed), "file", "files") + ": " +
                     std::to_string(totals.filesChanged) +
                     (dryRun ? " would change, " : " changed, ") + std::to_string(unchanged) +
                     " unchanged, " + std::to_string(skipped) + " skipped, " +
                     std::to_string(totals.filesFailed) + " failed; " +
                     Count(totals.replacements, "replacement", "replacements");
  // Done and failed files together are those the run got to. With 10 listed, 6 done and 1 failed,
  // the line adds "stopped, 3 not processed".
  const int reached = totals.filesDone + totals.filesFailed;
  if (reached < listed) line += "; stopped, " + std::to_string(listed - reached) + " not processed";
  if (dryRun) line += " (dry run: nothing written)";
  return line + "\n";
}

std::string PairCountLines(const RunTotals& totals, const std::vector<ReplacePair>& pairs, bool utf8,
                           const std::function<std::string(const std::string&)>& toOutput, bool asWritten) {
  std::string lines;
  // Escaping comes before the conversion for the terminal, because EscapedPairField needs the
  // pair's own bytes and is told their encoding by utf8.
  auto field = [&](const std::string& text) { return toOutput(asWritten ? text : EscapedPairField(text, utf8)); };
  // Pairs and counts are matched by index, and the shorter vector ends the loop, so a pair without
  // a count gets no line.
  for (std::size_t i = 0; i < pairs.size() && i < totals.pairReplacements.size(); ++i) {
    lines += "  pair " + std::to_string(i + 1) + ": " + field(pairs[i].search) + " -> " +
             field(pairs[i].replacement) + ": " +
             Count(totals.pairReplacements[i], "replacement", "replacements") + "\n";
  }
  return lines;
}

std::string UnconvertibleLine(const std::string& role, const std::string& problem) {
  return "solmina-cli: " + role + " " + problem + "; no file was touched\n";
}

std::string StopLine(const std::string& stopName, StopPoint point) {
  const char* what = "";
  // Each phrase carries its leading space and the closing line break, which the return does not
  // add.
  switch (point) {
    case StopPoint::BeforeAnyFile: what = " before any file was opened; no file was touched\n"; break;
    case StopPoint::AfterAFile: what = " after the file in hand; no file after it was touched\n"; break;
    case StopPoint::InADryRun: what = " during a dry run; nothing was written\n"; break;
  }
  return "solmina-cli: stopped by " + stopName + what;
}
