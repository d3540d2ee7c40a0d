// The replace run: one Replacer (a pair, or a list of pairs) applied to every
// file of an ordered list, each file rewritten in place in text form. The
// run walks the list and reports to a RunSink; the window, the command-line
// tool and the tests each implement one.
//
// Strings and paths are Shift-JIS (code page 932) bytes. The Replacer comes
// decoded from the edge that built it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "FileNotes.h"
#include "FileSystem.h"
#include "Fingerprint.h"
#include "Replacer.h"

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
  std::vector<std::size_t> pairCounts;  // the replacements of each pair of the Replacer
  bool changed = false;          // its bytes differ (or would, in a dry run)
  bool skippedNotText = false;   // it holds a NUL byte: left exactly as it was
  FileNotes notes;               // why it changes, and the encoding note (text files)
};

enum class FailureKind {
  CannotOpenForReading,  // missing, a directory, refused, locked
  CannotOpenForWriting,  // read-only, refused, locked: the file is untouched
  TooLong,               // over 2 GiB of text: untouched
  ReadFailed,            // a read failed part way: untouched
  WriteFailed,           // a write or the close failed; the original bytes were put back
  WriteFailedRecovered,  // ...and putting them back failed: they are in recoveryPath
  WriteFailedLost,       // ...and no recovery file could be written either
  OutOfMemory,           // no memory to hold its text: untouched
  BackupFailed,          // its backup could not be written: untouched
};

struct RunFailure {
  FailureKind kind = FailureKind::CannotOpenForReading;
  int index = 0;
  std::string path;
  std::string recoveryPath;  // with WriteFailedRecovered
  std::string backupPath;    // with BackupFailed
};

// True for failures at opening (the window's "file open error" box); the
// others are failures at writing (its "file write error" box).
bool IsOpenFailure(FailureKind kind);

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
};

// Sees every file that a run rewrote with new bytes, for an undo of the
// run: the file's bytes before and a fingerprint of the bytes written.
class RewriteObserver {
 public:
  virtual ~RewriteObserver() = default;
  // False when it has no use for more files (saves copying their bytes).
  virtual bool WantsFiles() const { return true; }
  // path was rewritten whole and its bytes changed. original() copies its
  // bytes as they were read (originalSize of them; it may throw
  // std::bad_alloc); written is the fingerprint of what the file holds now.
  // Not called in a dry run, nor for a file whose rewrite failed.
  virtual void Rewritten(const std::string& path, std::size_t originalSize,
                         const std::function<std::string()>& original,
                         const Fingerprint& written) = 0;
};

struct RunOptions {
  // Where the files are read and written (not owned).
  fileio::FileSystem* files = &fileio::SystemFileSystem();
  bool dryRun = false;     // write nothing; report what would change
  bool keepGoing = false;  // go on after a failed file (the window stops)
  // Not empty: before a file whose bytes change is rewritten, its original
  // bytes are written to its path plus this suffix (created or replaced);
  // when that fails the file is left as it is (FailureKind::BackupFailed).
  std::string backupSuffix;
  RewriteObserver* observer = nullptr;  // not owned; null: none
  // Report FileNotes::looksLikeUtf8, which costs one more pass over each
  // text file's bytes (the preview and the command line's warning want it;
  // without it the note is false).
  bool encodingNote = false;
};

struct RunTotals {
  int filesDone = 0;       // reported through FileDone
  int filesChanged = 0;
  int filesSkipped = 0;    // not text
  int filesFailed = 0;
  std::size_t replacements = 0;
  std::vector<std::size_t> pairReplacements;  // per pair of the Replacer, over the files done
  bool stopped = false;    // the sink asked to stop with entries left
};

// Runs over list from its first entry while the index is below Count().
RunTotals RunReplace(const FileList& list, const Replacer& replacer, RunSink& sink,
                     const RunOptions& options = RunOptions());
