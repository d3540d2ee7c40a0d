// One file of the replace run: read it whole, rewrite it in place with the
// pairs applied over its whole text in one pass (the run's PairSet, compiled for
// the file's kind: Shift-JIS, UTF-8 or UTF-16, its byte order mark kept
// as it was), and never lose it.
//
// A file in text form (every line end CR LF, no other CR, no 0x1A), and
// with kept line ends any text file, is searched and written over its own
// bytes, a CR LF standing for the text's LF (Matcher::RewriteFileBytes):
// the runs between matches go to the writer as they lie in the read
// buffer, with no CR taken out or put back. Any other file goes through its
// text, as the reading and writing rules say. Both give the same bytes.
//
// A file whose bytes would not change (in text form, and no replacement
// that differs from the search string) is not opened for writing: its date
// stays, and a read-only one is no failure. A file that holds a NUL byte
// (a U+0000 unit or an odd byte in UTF-16) is not text, and a Shift-JIS
// file whose pairs hold a character code page 932 cannot hold is not
// searched: each is left exactly as it was.
// Between the read and the write the path must still name the file read,
// unchanged (textfile/SameFile.h): a file moved over the path meanwhile,
// written to, or deleted is left as it is and reported, never written with
// text made from what was read, never made again.
// When a write or the close fails, the file's original bytes (the read
// buffer, turned back from the text where it held it) are written back; when
// that fails too, they are saved to a recovery file (see SaveRecoveryCopy)
// whose path is reported. With a journal (RunOptions::journal) what puts
// the file back after a stop of the program comes first (RewriteJournal.h):
// a file rewritten over its own bytes is then written page by page in the
// order of OverwriteOrder.h, any other with its original copied into the
// journal; a journal that cannot be written leaves the file as it was
// (FailureKind::JournalFailed). A file too large for the memory at hand is
// reported and left as it was. Nothing else runs between the read and the
// rewrite. The path is in the path form (textfile/PathText.h), passed on
// unchanged.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "textfile/FileBuffer.h"
#include "replace/FileNotes.h"
#include "replace/NewBytesPieces.h"
#include "replace/OriginalRecipe.h"
#include "replace/OverwriteOrder.h"
#include "textfile/FileWriter.h"
#include "textfile/TextInPlace.h"
#include "replace/Matcher.h"
#include "replace/PairSet.h"
#include "replace/RunVocabulary.h"
#include "replace/RewriteJournal.h"

struct RewriteOutcome {
  bool failed = false;
  FailureKind failure = FailureKind::CannotOpenForReading;  // when failed
  std::string recoveryPath;                                 // with WriteFailedSaved
  std::string backupPath;                                   // with BackupFailed
  int systemError = 0;  // when failed: why, as fileio::FileSystem::LastError() said
  std::size_t replacements = 0;
  std::vector<std::size_t> pairCounts;  // per pair of the run
  bool changed = false;         // the file's bytes differ (or would, in a dry run)
  bool skippedNotText = false;  // it holds a NUL byte: not touched
  bool oddUtf16Length = false;  // with skippedNotText: UTF-16 with an odd number of bytes, not a NUL
  FileNotes notes;              // of a text file that was dealt with
  bool overOwnBytes = false;    // in text form: rewritten over its own bytes
  FileEncoding encoding = FileEncoding::ShiftJis;  // what the file was read as
  // The pairs cannot be written in the file's encoding (a character code
  // page 932 cannot hold, in a Shift-JIS file): none of the searches, or
  // the replacement of a pair that matches in it. Not touched. refused is
  // that character (U+FFFD: the pairs' bytes are no text to convert).
  bool skippedNotHeld = false;
  char32_t refused = 0;
  // A regular expression's search ran out of its budget on the file (a
  // pattern too costly for it): not touched.
  bool skippedTooCostly = false;
  // Asked to keep its last-write time, the file was rewritten but its
  // date could not be read or set again.
  bool dateNotKept = false;
  // RunOptions::stopWithinFile said stop during the read or a dry run's
  // search: nothing else of the outcome holds, and nothing was written.
  bool stopped = false;
};

// Rewrites files one after another. Its buffers (the bytes read, which hold
// a file's text when it is not in text form, the log of what that text
// left out, the writer's block) are kept from file to file,
// so a run over many files allocates only for a file larger than all before.
class FileRewriter {
 public:
  // Every file is read and written through files.
  explicit FileRewriter(fileio::FileSystem& files) : files_(files), writer_(files) {}

  // With options.dryRun the file is only read: the outcome tells what a
  // rewrite would do. A file it would change is opened for writing and
  // closed again with nothing written, so that a file the rewrite could not
  // open fails as it would (CannotOpenForWriting). The backup and
  // the observer of options are served here (see RunOptions).
  RewriteOutcome Rewrite(const char* path, const PairSet& pairs, const RunOptions& options);

 private:
  // Hands every piece of the file's new bytes to put(const char*, size_t),
  // in order; returns the number of replacements. counts as for
  // Matcher::Rewrite. textChanged, when not null, is set to whether the
  // text changed (for a list, by comparing the new text with the old).
  // The list search begun while the file was read is taken here, over its
  // own bytes (and used up). stop, when given, is told of each piece: once
  // it says stop no more pieces come, and what was counted is of no use.
  template <class Put>
  std::size_t ForEachNewPiece(const Matcher& matcher, Put&& put, std::size_t* counts = nullptr,
                              bool* textChanged = nullptr, WorkStop* stop = nullptr);
  // True when the rewrite changes the file's bytes. When it does not,
  // outcome receives the replacements (of the same bytes) and their counts.
  bool ChangesBytes(const Matcher& matcher, RewriteOutcome& outcome) const;
  SearchOutcome SurveyPatterns(const Matcher& matcher, RewriteOutcome& outcome, bool& textChanged,
                               WorkStop* stop) const;
  bool RewritesToSameBytes(const Matcher& matcher, RewriteOutcome& outcome);
  bool OpenForRewrite(const char* path, RewriteOutcome& outcome);
  bool WriteBack(const char* path, const Matcher& matcher, RewriteOutcome& outcome,
                 FingerprintBuilder* fingerprint, OriginalRecipeRecorder* recipe, bool* textChanged,
                 RunJournal* journal);
  bool WriteBackJournaled(const char* path, const Matcher& matcher, RewriteOutcome& outcome,
                          FingerprintBuilder* fingerprint, OriginalRecipeRecorder* recipe, bool* textChanged,
                          RunJournal& journal);
  bool WriteInOrder(const char* path, const NewBytesPieces& pieces, std::string&& recipe,
                    std::vector<std::uint64_t>&& changed, const std::vector<PageRun>& order,
                    RewriteOutcome& outcome, RunJournal& journal);
  bool BeginWholeCopy(const char* path, RewriteOutcome& outcome, RunJournal& journal);
  bool EndWrite(const char* path, bool written, RewriteOutcome& outcome, RunJournal& journal);
  unsigned FormChanges() const;
  bool BackUpOriginal(const std::string& backupPath);
  void Recover(const char* path, RewriteOutcome& outcome);

  fileio::FileSystem& files_;
  FileBuffer bytes_;  // the file as read; also what a failed rewrite puts back
  // Which file the read found, and in what state: the rewrite writes only
  // to that file, unchanged since (none: the system could not tell).
  std::optional<fileio::FileIdentity> identity_;
  std::size_t size_ = 0;
  // The file's byte order mark, bytes_[0, mark_), is written first as it
  // was; the rules apply to the bytes after it, by 16-bit units in UTF-16.
  std::size_t mark_ = 0;
  bool utf16_ = false;
  bool bigEndian_ = false;
  const char* Body() const { return bytes_.Data() + mark_; }
  std::size_t BodySize() const { return size_ - mark_; }
  // Over its own bytes, the body is searched up to here; the rest (from a
  // 0x1A on, when line ends are kept) is written as it is.
  std::size_t searched_ = 0;
  bool overOwnBytes_ = false;
  // The list search of the body begun while the file was read, when the
  // file is what it guessed (SearchWhileReading); dropped before Rewrite returns.
  std::unique_ptr<ParallelListWalk> searchedEarly_;
  // The text of a file not in text form, textData_[0, length_): the file
  // is turned into its text in bytes_ itself, and back into its original
  // bytes before anything that needs them (a backup, the rescue of a failed
  // write, the notes, the undo).
  void HoldText();
  void HoldOriginal();
  TextInPlace inPlace_;
  bool holdsText_ = false;  // the body of bytes_ is the text, not the file
  const char* textData_ = nullptr;
  std::size_t length_ = 0;
  FileWriter writer_;
  std::vector<char> pages_;  // new bytes gathered for the writes in order
};
