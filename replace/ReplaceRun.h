// The replace run: one PairSet (a pair, or a list of pairs) applied to every
// file of an ordered list, each file rewritten in place in text form. The
// run walks the list and reports to a RunSink; the window, the command-line
// tool and the tests each implement one.
//
// Each file is read in its own encoding (RunOptions::encoding) and searched
// with the pairs compiled for its kind (PairSet::MatcherFor). The pairs
// come decoded from the edge that built them (RunPairs).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "replace/FileNotes.h"
#include "replace/PairSet.h"
#include "replace/RunVocabulary.h"

// The list the run walks. Count is asked again before each file, so entries
// appended while the run lets messages through are processed by it too.
class FileList {
 public:
  virtual ~FileList() = default;
  virtual int Count() const = 0;
  virtual std::string Entry(int index) const = 0;
};

// What became of one file that the run dealt with.
struct FileReport {
  int index = 0;
  std::string path;
  std::size_t replacements = 0;
  std::vector<std::size_t> pairCounts;  // the replacements of each pair of the run
  bool changed = false;          // its bytes differ (or would, in a dry run)
  bool skippedNotText = false;   // it holds a NUL byte: left exactly as it was
  bool oddUtf16Length = false;   // with skippedNotText: UTF-16 with an odd number of bytes, not a NUL
  FileNotes notes;               // why it changes, and the encoding note (text files)
  FileEncoding encoding = FileEncoding::ShiftJis;  // what it was read as
  // The pairs cannot be written in its encoding (a character that code
  // page 932 cannot hold, in a Shift-JIS file): left exactly as it was.
  // refused is that character (U+FFFD: the pairs' bytes are no text).
  bool skippedNotHeld = false;
  char32_t refused = 0;
  // A regular expression's search ran out of its budget on it (the pattern
  // is too costly for this file): left exactly as it was.
  bool skippedTooCostly = false;
  bool dateNotKept = false;  // rewritten, but its last-write time could not be kept
  // The index of the last entry before this one with the same path (the
  // same bytes), or -1: this entry works on what that one left.
  int listedBefore = -1;
};

struct RunFailure {
  FailureKind kind = FailureKind::CannotOpenForReading;
  int index = 0;
  std::string path;
  std::string recoveryPath;  // with WriteFailedSaved
  std::string backupPath;    // with BackupFailed
  int systemError = 0;       // the system's reason (fileio::ErrorText), 0: none known
};

class RunSink {
 public:
  virtual ~RunSink() = default;
  // After each file that was dealt with, failed files excepted. The window
  // lets pending messages through here and steps its progress bar.
  virtual void FileDone(const FileReport& report) = 0;
  // A file failed. Unless the run keeps going, it ends right after this.
  virtual void FileFailed(const RunFailure& failure) = 0;
  // Asked after each file the run dealt with (done or failed): true ends
  // the run there, before the next file is opened.
  virtual bool StopRequested() { return false; }
  // Asked in a dry run while one file's work goes on, once per few
  // megabytes of it (WorkStop): its read, its search and the sink's own
  // Examine. True leaves that file at once, unreported (it counts as not
  // processed), and ends the run: a dry run writes nothing, so there is
  // nothing to finish. In a real run it is asked during a regular
  // expression's search, which ends before the file's first byte is
  // written, with the same effect. The window lets pending messages
  // through here.
  virtual bool StopRequestedWithinFile() { return false; }
  // In a dry run, before a file dealt with is counted and reported: the
  // sink's own work on it (the command line's diff is made here), which
  // tells stop of its progress. False when stop said stop: the file is
  // then left as above.
  virtual bool Examine(const FileReport&, WorkStop&) { return true; }
};

struct RunTotals {
  int filesDone = 0;       // reported through FileDone
  int filesChanged = 0;
  int filesSkipped = 0;    // not text
  int filesNotHeld = 0;    // in an encoding that cannot hold the pairs
  int filesTooCostly = 0;  // a pattern too costly for them
  int filesFailed = 0;
  std::size_t replacements = 0;
  std::vector<std::size_t> pairReplacements;  // per pair of the run, over the files done
  bool stopped = false;    // the sink asked to stop with entries left (or within one)
};

// Runs over list from its first entry while the index is below Count().
RunTotals RunReplace(const FileList& list, const PairSet& pairs, RunSink& sink,
                     const RunOptions& options);
