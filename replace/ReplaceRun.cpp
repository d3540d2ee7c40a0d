// The run over the list: each entry in order,
// asking the list for its length again before every file. One FileRewriter
// serves the whole run, so its buffers go from file to file.
#include "replace/ReplaceRun.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "replace/DryRunFiles.h"
#include "replace/RewriteFile.h"

bool LeftFileUntouched(FailureKind kind) {
  switch (kind) {
    case FailureKind::CannotOpenForReading:
    case FailureKind::CannotOpenForWriting:
    case FailureKind::TooLong:
    case FailureKind::ReadFailed:
    case FailureKind::OutOfMemory:
    case FailureKind::BackupFailed:
    case FailureKind::JournalFailed:
    case FailureKind::ChangedSinceRead:
      return true;
    default:
      return false;
  }
}

namespace {

// Which entries name a path named before, and, for a dry run, whether a
// later entry names it again. Each entry is asked of the list once: a dry
// run takes in the entries ahead as the list grows and hands them out from
// there.
class RepeatedPaths {
 public:
  RepeatedPaths(const FileList& list, bool lookAhead) : list_(list), lookAhead_(lookAhead) {}

  // The entry at index (index < list.Count()).
  std::string Entry(int index) {
    if (!lookAhead_) return list_.Entry(index);
    TakeInNewEntries();
    return std::move(ahead_[static_cast<std::size_t>(index)]);
  }
  // The index of the last entry before index with this path, or -1; the
  // entry at index is counted as dealt with.
  int Meet(const std::string& path, int index) {
    Seen& seen = paths_[path];
    const int before = seen.last;
    seen.last = index;
    if (lookAhead_) --seen.ahead;
    return before;
  }
  // With lookAhead: true when an entry after the one met last names path.
  bool ListedAgain(const std::string& path) {
    TakeInNewEntries();
    const auto found = paths_.find(path);
    return found != paths_.end() && found->second.ahead > 0;
  }

 private:
  struct Seen {
    int last = -1;  // the last entry met
    int ahead = 0;  // entries taken in and not yet met
  };
  void TakeInNewEntries() {
    for (int count = list_.Count(); static_cast<int>(ahead_.size()) < count;) {
      ahead_.push_back(list_.Entry(static_cast<int>(ahead_.size())));
      ++paths_[ahead_.back()].ahead;
    }
  }

  const FileList& list_;
  const bool lookAhead_;
  std::vector<std::string> ahead_;  // the entries taken in (those met are moved out)
  std::unordered_map<std::string, Seen> paths_;
};

}  // namespace

RunTotals RunReplace(const FileList& list, const PairSet& pairs, RunSink& sink,
                     const RunOptions& options) {
  // A dry run writes a file listed again into memory, where its next entry
  // reads it (DryRunFiles); the other files it only reads.
  DryRunFiles dryRunFiles(*options.files);
  FileRewriter rewriter(options.dryRun ? static_cast<fileio::FileSystem&>(dryRunFiles) : *options.files);
  // A dry run has nothing to finish: the sink may stop it within a file.
  WorkStop stopWithinFile([&sink] { return sink.StopRequestedWithinFile(); });
  RunOptions perFile = options;
  if (options.dryRun) perFile.stopWithinFile = &stopWithinFile;
  perFile.stopInSearch = &stopWithinFile;  // a pattern's search comes before any write
  RunOptions intoMemory = perFile;
  intoMemory.dryRun = false;
  intoMemory.backupSuffix.clear();
  intoMemory.observer = nullptr;
  intoMemory.journal = nullptr;
  RepeatedPaths repeated(list, options.dryRun);
  RunTotals totals;
  totals.pairReplacements.assign(pairs.PairCount(), 0);
  // Asked after each file dealt with; a stop counts when entries are left.
  auto stopHere = [&](int index) {
    if (!sink.StopRequested()) return false;
    totals.stopped = index + 1 < list.Count();
    return true;
  };
  for (int index = 0; index < list.Count(); ++index) {
    std::string path = repeated.Entry(index);
    const int listedBefore = repeated.Meet(path, index);
    const bool again = options.dryRun && repeated.ListedAgain(path);
    stopWithinFile.Restart();
    const RewriteOutcome outcome = rewriter.Rewrite(path.c_str(), pairs, again ? intoMemory : perFile);
    if (options.dryRun && !again) dryRunFiles.Forget(path);
    if (outcome.stopped) {
      totals.stopped = true;  // the file in hand is left too
      break;
    }
    if (outcome.failed) {
      ++totals.filesFailed;
      RunFailure failure;
      failure.kind = outcome.failure;
      failure.index = index;
      failure.path = path;
      failure.recoveryPath = outcome.recoveryPath;
      failure.backupPath = outcome.backupPath;
      failure.systemError = outcome.systemError;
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
    report.oddUtf16Length = outcome.oddUtf16Length;
    report.notes = outcome.notes;
    report.encoding = outcome.encoding;
    report.skippedNotHeld = outcome.skippedNotHeld;
    report.refused = outcome.refused;
    report.skippedTooCostly = outcome.skippedTooCostly;
    report.dateNotKept = outcome.dateNotKept;
    report.listedBefore = listedBefore;
    if (options.dryRun && !sink.Examine(report, stopWithinFile)) {
      totals.stopped = true;
      break;
    }
    ++totals.filesDone;
    totals.filesChanged += outcome.changed ? 1 : 0;
    totals.filesSkipped += outcome.skippedNotText ? 1 : 0;
    totals.filesNotHeld += outcome.skippedNotHeld ? 1 : 0;
    totals.filesTooCostly += outcome.skippedTooCostly ? 1 : 0;
    totals.replacements += outcome.replacements;
    for (std::size_t i = 0; i < outcome.pairCounts.size(); ++i)
      totals.pairReplacements[i] += outcome.pairCounts[i];
    sink.FileDone(report);
    if (stopHere(index)) break;
  }
  return totals;
}
