// The rewrite of one file, in place, with the original bytes kept from the
// read until the new ones have all reached the file and it has closed.
#include "RewriteFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Backup.h"
#include "FileBytes.h"
#include "FileNotes.h"
#include "TextFile.h"

namespace {

FailureKind ReadFailureKind(TextReadStatus status) {
  switch (status) {
    case TextReadStatus::TooLong: return FailureKind::TooLong;
    case TextReadStatus::ReadFailed: return FailureKind::ReadFailed;
    default: return FailureKind::CannotOpenForReading;
  }
}

// Puts the original bytes back after a failed rewrite, or saves them to a
// recovery file, and says which of the two happened.
void Recover(const char* path, const TextFileContents& read, RewriteOutcome& outcome) {
  outcome.failed = true;
  const std::string original = OriginalBytes(read);
  if (WriteFileBytes(path, original.data(), original.size())) {
    outcome.failure = FailureKind::WriteFailed;
    return;
  }
  outcome.recoveryPath = SaveRecoveryCopy(path, original.data(), original.size());
  outcome.failure = outcome.recoveryPath.empty() ? FailureKind::WriteFailedLost
                                                 : FailureKind::WriteFailedRecovered;
}

// Writes the rewritten text over the file; on any failure the original
// bytes go back (see Recover). Returns false when the file failed.
// With fingerprint, the bytes that reach the file are fingerprinted on the way.
bool WriteBack(const char* path, const TextFileContents& read, const LineReplacer& replacer,
               RewriteOutcome& outcome, FingerprintBuilder* fingerprint) {
  TextWriterPtr writer;
  try {
    writer = CreateTextFile(path);
  } catch (const std::bad_alloc&) {
    Recover(path, read, outcome);  // the open may have cut the file already
    return false;
  }
  if (!writer) {
    outcome.failed = true;
    outcome.failure = FailureKind::CannotOpenForWriting;
    return false;
  }
  bool written = true;
  outcome.replacements = replacer.Rewrite(
      read.text.get(), static_cast<std::size_t>(read.length), [&](const char* p, std::size_t n) {
        written = WriteText(*writer, p, n) && written;
        if (fingerprint) fingerprint->AddTextForm(p, n);
      });
  if (!CloseTextFile(std::move(writer)) || !written) {
    Recover(path, read, outcome);
    return false;
  }
  return true;
}

// The number of bytes the file held when read.
std::size_t OriginalSize(const TextFileContents& read) {
  if (read.original) return read.originalSize;
  const char* text = read.text.get();
  const std::size_t length = static_cast<std::size_t>(read.length);
  return length + static_cast<std::size_t>(std::count(text, text + length, '\n'));  // CR LF
}

}  // namespace

RewriteOutcome RewriteFile(const char* path, const LineReplacer& replacer,
                           const RunOptions& options) {
  RewriteOutcome outcome;
  TextFileContents read;
  try {
    read = ReadTextFile(path, /*keepOriginal=*/true);
  } catch (const std::bad_alloc&) {
    outcome.failed = true;
    outcome.failure = FailureKind::OutOfMemory;
    return outcome;
  }
  if (!read) {
    outcome.failed = true;
    outcome.failure = ReadFailureKind(read.status);
    return outcome;
  }
  // A NUL anywhere, even after a 0x1A (a PNG file has both), means not text.
  if (HoldsNul(read)) {
    outcome.skippedNotText = true;
    return outcome;
  }

  RewriteObserver* const observer =
      options.observer && !options.dryRun && options.observer->WantsFiles() ? options.observer
                                                                             : nullptr;
  FingerprintBuilder fingerprint;
  if (options.dryRun) {
    outcome.replacements = replacer.Rewrite(read.text.get(), static_cast<std::size_t>(read.length),
                                            [](const char*, std::size_t) {});
  } else if (!options.backupSuffix.empty() && RewriteChangesBytes(read, replacer) &&
             !WriteBackup(path + options.backupSuffix, read)) {
    outcome.failed = true;
    outcome.failure = FailureKind::BackupFailed;
    outcome.backupPath = path + options.backupSuffix;
    return outcome;
  } else if (!WriteBack(path, read, replacer, outcome, observer ? &fingerprint : nullptr)) {
    return outcome;
  }
  // The writing rules never map two texts to the same bytes, so the bytes
  // change exactly when the text does or the file was not in text form.
  const bool textChanged = outcome.replacements > 0 && replacer.ReplacementDiffers();
  outcome.changed = textChanged || !read.inTextForm;
  outcome.notes = NotesOf(read, textChanged);
  if (observer && outcome.changed)
    observer->Rewritten(path, OriginalSize(read), [&read] { return OriginalBytes(read); },
                        fingerprint.Result());
  return outcome;
}
