// The run over the list: decode the pair once, then each entry in order,
// asking the list for its length again before every file. One FileRewriter
// serves the whole run, so its buffers go from file to file.
#include "ReplaceRun.h"

#include <utility>

#include "LineReplacer.h"
#include "RewriteFile.h"
#include "TextEngine.h"

bool IsOpenFailure(FailureKind kind) {
  switch (kind) {
    case FailureKind::CannotOpenForReading:
    case FailureKind::CannotOpenForWriting:
    case FailureKind::TooLong:
    case FailureKind::ReadFailed:
    case FailureKind::OutOfMemory:
      return true;
    default:
      return false;
  }
}

RunTotals RunReplace(const FileList& list, const std::string& typedSearch,
                     const std::string& typedReplacement, RunSink& sink,
                     const RunOptions& options) {
  // Decoding never lengthens; a NUL in a typed text ends it, as in an edit control.
  const LineReplacer replacer(DecodeEscapes(typedSearch), DecodeEscapes(typedReplacement));
  FileRewriter rewriter;
  RunTotals totals;
  for (int index = 0; index < list.Count(); ++index) {
    std::string path = list.Entry(index);
    const RewriteOutcome outcome = rewriter.Rewrite(path.c_str(), replacer, options.dryRun);
    if (outcome.failed) {
      ++totals.filesFailed;
      RunFailure failure;
      failure.kind = outcome.failure;
      failure.index = index;
      failure.path = path;
      failure.recoveryPath = outcome.recoveryPath;
      sink.FileFailed(failure);
      if (!options.keepGoing) break;
      continue;
    }
    FileReport report;
    report.index = index;
    report.path = std::move(path);
    report.replacements = outcome.replacements;
    report.changed = outcome.changed;
    report.skippedNotText = outcome.skippedNotText;
    ++totals.filesDone;
    totals.filesChanged += outcome.changed ? 1 : 0;
    totals.filesSkipped += outcome.skippedNotText ? 1 : 0;
    totals.replacements += outcome.replacements;
    sink.FileDone(report);
  }
  return totals;
}
