// The words the run and its per-file layer (the rewrite of one file, the
// undo's store) share: how a file can fail, who sees the files rewritten,
// and the options of a run. Kept apart from ReplaceRun.h so that the layer
// that deals with one file does not depend on the run over the list.
#pragma once

#include <cstddef>
#include <string>

#include "charset/Encoding.h"
#include "textfile/FileSystem.h"
#include "textfile/WorkStop.h"
#include "replace/Fingerprint.h"

enum class FailureKind {
  CannotOpenForReading,  // missing, a directory, refused, locked
  CannotOpenForWriting,  // read-only, refused, locked: the file is untouched
  TooLong,               // over 2 GiB of text: untouched
  ReadFailed,            // a read failed part way: untouched
  WriteFailed,           // a write or the close failed; the original bytes were put back
  WriteFailedSaved,      // ...and putting them back failed: they are in recoveryPath
  WriteFailedLost,       // ...and no recovery file could be written either
  OutOfMemory,           // no memory to hold its text: untouched
  BackupFailed,          // its backup could not be written: untouched
  JournalFailed,         // what puts it back after a stop could not be
                         // written (RewriteJournal.h): untouched
  ChangedSinceRead,      // gone, replaced or written to between its read and
                         // its rewrite: untouched, never made again
};

// True when the failed file was left untouched: it was never opened for
// writing (the window's "file open error" box). The others failed while
// being written (its "file write error" box).
bool LeftFileUntouched(FailureKind kind);

// The original bytes of a rewritten file, as its observer gets them: the
// bytes as they were read, valid during the call only, and, when the
// rewrite could tell them by what it wrote (OriginalRecipe.h), a recipe
// that makes them again from the file's new bytes (empty otherwise).
struct RewrittenOriginal {
  const char* data;
  std::size_t size;
  std::string recipe;
};

// Sees every file that a run rewrote with new bytes, for an undo of the
// run: the file's bytes before and a fingerprint of the bytes written.
class RewriteObserver {
 public:
  virtual ~RewriteObserver() = default;
  // False when it has no use for more files (saves keeping their bytes).
  virtual bool WantsFiles() const { return true; }
  // path was rewritten whole and its bytes changed; written is the
  // fingerprint of what the file holds now. Not called in a dry run, nor
  // for a file whose rewrite failed.
  virtual void Rewritten(const std::string& path, RewrittenOriginal&& original,
                         const Fingerprint& written) = 0;
};

class RunJournal;

struct RunOptions {
  explicit RunOptions(fileio::FileSystem& fileSystem) : files(&fileSystem) {}

  // Where the files are read and written (not owned).
  fileio::FileSystem* files;
  // Write nothing; report what would change. An entry whose path is
  // listed again later is rewritten in memory, so the later entry is
  // reported on the text this one leaves, as the run would meet it.
  bool dryRun = false;
  bool keepGoing = false;  // go on after a failed file (the window stops)
  // Not empty: before a file whose bytes change is rewritten, its original
  // bytes are written to its path plus this suffix (created or replaced);
  // when that fails the file is left as it is (FailureKind::BackupFailed).
  std::string backupSuffix;
  RewriteObserver* observer = nullptr;  // not owned; null: none
  // Report FileNotes::looksLikeUtf8, learned while each file is read (the
  // preview and the command line's warning want it; without it the note is
  // false).
  bool encodingNote = false;
  // What each file is read as: by the encoding rule (charset/Encoding.h),
  // or every file as Shift-JIS (the rule not asked), or as UTF-8. A caller
  // that does not choose has the rule, as both front ends do by default.
  EncodingChoice encoding = EncodingChoice::Auto;
  // Nothing but the matched text changes: every line end stays as it is
  // (CR LF, LF, a lone CR), and so does everything from a 0x1A on. An LF of
  // a search matches CR LF or LF; an LF of a replacement is written as the
  // file's own line end, that of its first line (CR LF when it has none).
  bool keepLineEnds = false;
  // A rewritten file keeps its last-write time (FileReport::dateNotKept
  // tells when the system would not give it back).
  bool keepModificationTime = false;
  // Not owned; null: none. Asked as the file is read and, in a dry run, as
  // it is searched; when it says stop the file is left at once, nothing of
  // it known (RewriteOutcome::stopped). The writing of a file never asks it:
  // no file is ever cut. The run over the list gives one to a dry run only.
  WorkStop* stopWithinFile = nullptr;
  // Not owned; null: none. Asked, in a real run too, during a regular
  // expression's search of a file, which comes whole before the first byte
  // of it is written: a stop there leaves the file as it was, as above.
  WorkStop* stopInSearch = nullptr;
  // Not owned; null: none. Before a file is written over, what puts it
  // back after a stop of the program is written there (RewriteJournal.h);
  // a file whose entry cannot be written is left as it was
  // (FailureKind::JournalFailed).
  RunJournal* journal = nullptr;
};
