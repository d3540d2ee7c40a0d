// The journal of a run: what puts the file in hand back, written before the
// first byte of it is overwritten and marked done once its new bytes and
// length are all written, so that a run killed at any moment (kill -9, End
// Task, a crash) leaves a file that the next start brings back whole:
// RecoverInterruptedRewrites, called by the window and the command line as
// they start.
//
// One journal file per run, in the user's own state folder (JournalFolder),
// holding one entry at a time: the path, the old and new lengths, and
// either
//   - pages: the undo's recipe (OriginalRecipe.h: the stretches that moved
//     and the matched texts) with, for each page the rewrite writes (in the
//     order of OverwriteOrder.h), a fingerprint of its new and of its old
//     bytes. Whatever the moment of the stop, each old byte is in its old
//     place or in its new one, and the fingerprints tell which pages hold
//     their new bytes; or
//   - a whole copy of the original bytes, for the files whose new bytes
//     come from their text (not in text form) or that are too scattered
//     for a recipe.
// The entry is written at the start of the file in one write, a header with
// its length and fingerprint first, so a journal cut short by the stop is
// known as such (and then the file was not yet touched). Done is a small
// write over the header's state.
//
// With durable, the journal is flushed before the first byte of the file is
// written, and the file before the journal is marked done, so the same
// holds when the machine stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "replace/Fingerprint.h"
#include "textfile/FileSystem.h"

// What one entry says.
struct JournalEntry {
  std::string path;
  std::uint64_t oldSize = 0;
  std::uint64_t newSize = 0;
  bool wholeCopy = false;
  std::string original;  // wholeCopy: the original bytes
  // Otherwise:
  std::string recipe;                      // the original from the new bytes
  std::uint32_t pageSize = 0;
  std::vector<std::uint64_t> pages;        // the pages written, ascending
  std::vector<std::uint64_t> newPrints;    // per page: the hash of its new bytes
  std::vector<std::uint64_t> oldPrints;    // per page: the hash of its old bytes (up to the old end)
};

// The entry as bytes (header included); and back, false when the bytes are
// no whole entry (cut short, garbled) or no file is in hand.
std::string EncodeJournal(const JournalEntry& entry);
// The same without a whole copy's original bytes, which follow it:
// original[0, originalSize) stands for entry.original (not copied).
std::string EncodeJournalHead(const JournalEntry& entry, const char* original, std::size_t originalSize);
bool DecodeJournal(const std::string& bytes, JournalEntry* entry);

// The folder of the journals: on Windows %LOCALAPPDATA%\Solmina\journal, on
// POSIX $XDG_STATE_HOME/solmina/journal ($HOME/.local/state when unset).
// Made when missing; "" when there is none to be had.
std::string JournalFolder();
// A file name for this run's journal, unique among the journals of running
// programs: the process's id and a count.
std::string NewJournalName();
// A new journal's path in folder ("" when folder is "": no journal).
std::string NewJournalPath(const std::string& folder);

// The journal of one run, made at its first file.
class RunJournal {
 public:
  // path: the journal file; "" for none (every Begin then fails).
  RunJournal(fileio::FileSystem& files, std::string path, bool durable = false);
  ~RunJournal();  // a journal with no file in hand is removed; one in hand stays
  RunJournal(const RunJournal&) = delete;
  RunJournal& operator=(const RunJournal&) = delete;

  // The file in hand: its entry, on the disk with durable, before any byte
  // of the file is written. False when it could not be written: the file
  // must then be left as it is.
  // A whole copy's original bytes are original[0, originalSize), not
  // entry.original (no second copy of a file in memory).
  bool Begin(const JournalEntry& entry, const char* original = nullptr, std::size_t originalSize = 0);
  // The file's new bytes and length are all written (or its original put
  // back): nothing is in hand.
  void Done();
  bool Durable() const { return durable_; }
  const std::string& Path() const { return path_; }

 private:
  fileio::FileSystem& files_;
  std::string path_;
  bool durable_;
  fileio::File file_;
  bool inHand_ = false;
  bool failed_ = false;  // the file could not be made: no more tries
};

// What the start did with one journal left by a run that was stopped.
struct RecoveryNote {
  enum Kind {
    WasUntouched,     // the file still held its original bytes
    Finished,         // its new bytes and length were all written
    PutBack,          // it was cut short: its original bytes were put back
    ChangedSince,     // another program changed it since: left as it is
    SavedBeside,      // the original could not be put back: saved in savedPath
    Lost,             // ...and could not be saved either
  };
  Kind kind = WasUntouched;
  std::string path;
  std::string savedPath;
};

// Recovers from every journal in folder that no running program holds,
// removing each journal dealt with. A journal that cannot be read is
// removed unread when it is no whole entry (the file was not touched yet),
// left where it is otherwise; a folder that cannot be listed gives nothing.
std::vector<RecoveryNote> RecoverInterruptedRewrites(fileio::FileSystem& files, const std::string& folder);
// The same for one journal file; false when it held nothing to do (no
// file in hand, or no whole entry), *note then untouched.
bool RecoverFromJournal(fileio::FileSystem& files, const std::string& journalPath, RecoveryNote* note);

// True when the process with that id is running (for journals of other
// programs still at work); this program's own id.
bool ProcessIsRunning(unsigned long id);
unsigned long OwnProcessId();
