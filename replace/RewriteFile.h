// One file of the replace run: read it whole as text, rewrite it in place
// with the replacement applied line by line, and never lose it.
//
// A file that holds a NUL byte is not text: it is left exactly as it was.
// When a write or the close fails, the file's original bytes are written
// back; when that fails too, they are saved to a recovery file (see
// SaveRecoveryCopy) whose path is reported. A file too large for the memory
// at hand is reported and left as it was. Nothing else runs between the read
// and the rewrite. The path is an 8-bit string passed on unchanged.
#pragma once

#include <cstddef>
#include <string>

#include "LineReplacer.h"
#include "ReplaceRun.h"

struct RewriteOutcome {
  bool failed = false;
  FailureKind failure = FailureKind::CannotOpenForReading;  // when failed
  std::string recoveryPath;                                 // with WriteFailedRecovered
  std::string backupPath;                                   // with BackupFailed
  std::size_t replacements = 0;
  bool changed = false;         // the file's bytes differ (or would, in a dry run)
  bool skippedNotText = false;  // it holds a NUL byte: not touched
  FileNotes notes;              // of a text file that was dealt with
};

// With options.dryRun the file is only read: the outcome tells what a
// rewrite would do, and the file is not opened for writing. The backup and
// the observer of options are served here (see RunOptions).
RewriteOutcome RewriteFile(const char* path, const LineReplacer& replacer,
                           const RunOptions& options);
