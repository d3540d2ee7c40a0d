// What became of every entry of the list in one run, in list order: the
// results a front end shows after the run (the window's line and its
// results window). A ResultsSink collects them while it hands every
// report on to the front end's own sink; Finish then adds the entries the
// run never reached (stopped, or ended at a failure) as not processed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "replace/ReplaceRun.h"

enum class EntryResult {
  Changed,       // rewritten: its bytes changed (replacements, or only line ends)
  Unchanged,     // read, and its bytes stay as they were
  Skipped,       // left as it was: not text, or the pairs cannot be written in it
  Failed,        // could not be read or written (failure says why)
  NotProcessed,  // the run never reached it
};

// Why a skipped entry was left.
enum class SkipReason { None, NotText, OddUtf16Length, NotHeld, TooCostly };

struct RunEntry {
  int index = 0;
  std::string path;
  EntryResult result = EntryResult::NotProcessed;
  std::size_t replacements = 0;  // Changed and Unchanged (identical replacements)
  bool encodingKnown = false;    // the file was read: encoding holds what as
  FileEncoding encoding = FileEncoding::ShiftJis;
  SkipReason skip = SkipReason::None;
  char32_t refused = 0;          // with NotHeld: the character (U+FFFD: no text)
  RunFailure failure;            // with Failed
};

class RunResults {
 public:
  // Records a report or a failure at its entry's index. An index reported
  // twice keeps the last report (never happens in one run).
  void Add(const FileReport& report);
  void Add(const RunFailure& failure);
  // The run has ended over list: every entry below list.Count() that got no
  // report is NotProcessed, with its path; stopped is the run's own word.
  void Finish(const FileList& list, bool stopped);

  const std::vector<RunEntry>& Entries() const { return entries_; }
  // The number of entries with result.
  int CountOf(EntryResult result) const;
  std::size_t Replacements() const;
  bool Stopped() const { return stopped_; }
  // A failure, a skipped file, a stop or entries not processed: the run
  // did not do all it was asked, and its results want a look.
  bool NeedsAttention() const;
  // The index of the first failed entry, or -1.
  int FirstFailed() const;

 private:
  RunEntry& At(int index);

  std::vector<RunEntry> entries_;
  std::vector<bool> reported_;
  bool stopped_ = false;
};

// Keeps every report in results and hands it on to next, which answers
// the questions of the run (stop, examine) as it would alone.
class ResultsSink : public RunSink {
 public:
  ResultsSink(RunSink& next, RunResults& results) : next_(next), results_(results) {}

  void FileDone(const FileReport& report) override {
    results_.Add(report);
    next_.FileDone(report);
  }
  void FileFailed(const RunFailure& failure) override {
    results_.Add(failure);
    next_.FileFailed(failure);
  }
  bool StopRequested() override { return next_.StopRequested(); }
  bool StopRequestedWithinFile() override { return next_.StopRequestedWithinFile(); }
  bool Examine(const FileReport& report, WorkStop& stop) override { return next_.Examine(report, stop); }

 private:
  RunSink& next_;
  RunResults& results_;
};
