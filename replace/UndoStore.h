// The undo of one replace run: what the run changed, kept in memory only,
// and the way back.
//
// As the run's RewriteObserver the store keeps, for every file whose bytes
// the run changed, the bytes it held before (or, when smaller, the recipe
// that makes them again from the bytes the run wrote: a few bytes per
// replacement) and the fingerprint (size and hash) of the bytes the run
// wrote. A path met again in the same run (a file listed twice) keeps the
// bytes from before the run and takes the fingerprint of the last write.
// Paths are compared as byte strings.
//
// Memory is bounded: the kept bytes or recipes (and paths) stay within the
// budget given. A run whose changed files go over it keeps nothing at all
// (OverBudget), so an undo never puts back part of a run without saying so.
//
// Undo puts back every kept file whose bytes are still exactly what the run
// wrote, and leaves alone, naming it, every file changed since, missing, or
// that cannot be read; a missing one or one not read is kept for a retry.
// A restore goes through the same writes as the run: a write that fails
// puts the file's bytes of before the undo back, and when even that fails
// the original bytes are saved to a recovery file beside it (or in the
// temporary folder), so no version is lost. Paths are 8-bit
// strings passed to the file system unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "textfile/FileSystem.h"
#include "replace/Fingerprint.h"
#include "replace/RunVocabulary.h"

// Why Undo left a file as it was.
enum class LeftAloneReason {
  Changed,           // its bytes are no longer what the run wrote
  Missing,           // no file at its path
  CannotOpen,        // it cannot be opened or read (locked, refused, a folder)
  WriteFailed,       // writing failed; its bytes of before the undo were put back
  WriteFailedSaved,  // ...that failed too: the original bytes are in recoveryPath
  WriteFailedLost,   // ...and no recovery file could be written either
};

struct LeftAlone {
  std::string path;
  LeftAloneReason reason = LeftAloneReason::Changed;
  std::string recoveryPath;  // with WriteFailedSaved
};

struct UndoReport {
  int restored = 0;                 // files given their original bytes back
  std::vector<LeftAlone> leftAlone; // in the order the run first changed them
};

class UndoStore : public RewriteObserver {
 public:
  // budget: the most bytes of originals and paths kept.
  explicit UndoStore(std::size_t budget) : budget_(budget) {}

  bool WantsFiles() const override { return !overBudget_; }
  void Rewritten(const std::string& path, RewrittenOriginal&& original,
                 const Fingerprint& written) override;

  // The number of files kept, each path once.
  int FileCount() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }
  // True once the run's changed files went over the budget: nothing is kept.
  bool OverBudget() const { return overBudget_; }
  std::size_t Budget() const { return budget_; }

  // Puts the kept files back through files (those the run wrote to), the
  // last changed first (so that two spellings of one path unwind in order).
  // Afterwards the store keeps only the files that were missing or could not
  // be opened or written, for another try; the others are forgotten.
  UndoReport Undo(fileio::FileSystem& files);

 private:
  // One file kept: its original bytes, or the recipe that makes them from
  // the bytes the run wrote (OriginalRecipe.h), whichever is smaller.
  struct Entry {
    std::string path;
    std::string kept;
    bool isRecipe = false;
    Fingerprint written;
  };
  // The original bytes of entry: kept as they are, or made from its recipe.
  static const std::string& OriginalOf(const Entry& entry, const std::string& made) {
    return entry.isRecipe ? made : entry.kept;
  }
  bool KeepMadeOriginal(Entry& entry, const RewrittenOriginal& later);
  void GiveUp();

  std::size_t budget_;
  std::size_t used_ = 0;
  bool overBudget_ = false;
  std::vector<Entry> entries_;                        // in the order first changed
  std::unordered_map<std::string, std::size_t> index_;  // path -> entry
};

// The budget of the window's undo: the smaller of 1 GiB and a quarter of
// the physical memory; in a 32-bit program also at most 512 MiB (a quarter
// of its address space).
std::size_t DefaultUndoBudget();
