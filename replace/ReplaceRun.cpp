// The run over the list: each entry in order,
// asking the list for its length again before every file. One FileRewriter
// serves the whole run, so its buffers go from file to file.
#include "ReplaceRun.h"

#include <utility>

#include "RewriteFile.h"

bool IsOpenFailure(FailureKind kind) {
  switch (kind) {
    case FailureKind::CannotOpenForReading:
    case FailureKind::CannotOpenForWriting:
    case FailureKind::TooLong:
    case FailureKind::ReadFailed:
    case FailureKind::OutOfMemory:
    case FailureKind::BackupFailed:
      return true;
    default:
      return false;
  }
}

RunTotals RunReplace(const FileList& list, const Replacer& replacer, RunSink& sink,
                     const RunOptions& options) {
  FileRewriter rewriter(*options.files);
  RunTotals totals;
  totals.pairReplacements.assign(replacer.PairCount(), 0);
  // Asked after each file dealt with; a stop counts when entries are left.
  auto stopHere = [&](int index) {
    if (!sink.StopRequested()) return false;
    totals.stopped = index + 1 < list.Count();
    return true;
  };
  for (int index = 0; index < list.Count(); ++index) {
    std::string path = list.Entry(index);
    const RewriteOutcome outcome = rewriter.Rewrite(path.c_str(), replacer, options);
    if (outcome.failed) {
      ++totals.filesFailed;
      RunFailure failure;
      failure.kind = outcome.failure;
      failure.index = index;
      failure.path = path;
      failure.recoveryPath = outcome.recoveryPath;
      failure.backupPath = outcome.backupPath;
      sink.FileFailed(failure);
      if (!options.keepGoing || stopHere(index)) break;
      continue;
    }
    FileReport report;
    report.index = index;
    report.path = std::move(path);
    report.replacements = outcome.replacements;
    report.pairCounts = outcome.pairCounts;
    report.changed = outcome.changed;
    report.skippedNotText = outcome.skippedNotText;
    report.notes = outcome.notes;
    ++totals.filesDone;
    totals.filesChanged += outcome.changed ? 1 : 0;
    totals.filesSkipped += outcome.skippedNotText ? 1 : 0;
    totals.replacements += outcome.replacements;
    for (std::size_t i = 0; i < outcome.pairCounts.size(); ++i)
      totals.pairReplacements[i] += outcome.pairCounts[i];
    sink.FileDone(report);
    if (stopHere(index)) break;
  }
  return totals;
}
