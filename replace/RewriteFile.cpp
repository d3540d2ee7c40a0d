// The rewrite of one file, in place, with the original bytes kept in the read
// buffer until the new ones have all reached the file and it has closed.
#include "replace/RewriteFile.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "replace/Backup.h"
#include "replace/FileBytes.h"
#include "replace/FileNotes.h"
#include "replace/OriginalRecipe.h"
#include "replace/OverwriteOrder.h"
#include "replace/PagePrints.h"
#include "replace/RewriteJournal.h"
#include "replace/SearchWhileReading.h"
#include "textfile/FileRead.h"
#include "textfile/TextRules.h"
#include "textfile/Utf16Text.h"

namespace {

FailureKind ReadFailureKind(TextReadStatus status) {
  switch (status) {
    case TextReadStatus::TooLong: return FailureKind::TooLong;
    case TextReadStatus::ReadFailed: return FailureKind::ReadFailed;
    default: return FailureKind::CannotOpenForReading;
  }
}

// Follows the pieces of a new text and tells whether they spell the old one.
// A piece that is the old text's own bytes at the same place costs nothing.
class SameTextCheck {
 public:
  SameTextCheck(const char* old, std::size_t size) : old_(old), size_(size) {}
  void Feed(const char* p, std::size_t n) {
    if (differs_) return;
    if (n > size_ - at_ || (p != old_ + at_ && std::memcmp(p, old_ + at_, n) != 0)) {
      differs_ = true;
      return;
    }
    at_ += n;
  }
  bool SameSoFar() const { return !differs_; }
  bool Differs() const { return differs_ || at_ != size_; }

 private:
  const char* old_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool differs_ = false;
};

// True when a replacement holds a CR or a 0x1A byte: written into a file
// not in text form, it may give back the very bytes the text left out.
bool WritesCrOrEndMarker(const Matcher& matcher) {
  for (const ReplacePair& pair : matcher.Pairs())
    if (pair.replacement.find_first_of("\r\x1A") != std::string::npos) return true;
  return false;
}

// The unit at i of a body of bytes or of UTF-16 units.
unsigned UnitAt(const char* body, std::size_t i, bool utf16, bool bigEndian) {
  return utf16 ? Utf16Unit(body, i, bigEndian) : static_cast<unsigned char>(body[i]);
}

// The line end of the body's first line (CR LF, LF or a lone CR; CR LF when
// it has none), which a file whose line ends are kept writes.
LineEnds FirstLineEnd(const char* body, std::size_t n, bool utf16, bool bigEndian) {
  const std::size_t width = utf16 ? 2 : 1;
  for (std::size_t i = 0; i + width <= n; i += width) {
    const unsigned u = UnitAt(body, i, utf16, bigEndian);
    if (u == '\n') return LineEnds::KeptLf;
    if (u == '\r')
      return i + 2 * width <= n && UnitAt(body, i + width, utf16, bigEndian) == '\n'
                 ? LineEnds::KeptCrLf
                 : LineEnds::KeptCr;
  }
  return LineEnds::KeptCrLf;
}

// Where the first 0x1A of the body is, or n.
std::size_t EndMarkerAt(const char* body, std::size_t n, bool utf16, bool bigEndian) {
  const std::size_t width = utf16 ? 2 : 1;
  for (std::size_t i = 0; i + width <= n; i += width)
    if (UnitAt(body, i, utf16, bigEndian) == 0x1A) return i;
  return n;
}

// The outcome of a file left at a stop within it: nothing else is known.
RewriteOutcome Stopped() {
  RewriteOutcome outcome;
  outcome.stopped = true;
  return outcome;
}

}  // namespace

template <class Put>
std::size_t FileRewriter::ForEachNewPiece(const Matcher& matcher, Put&& put, std::size_t* counts,
                                          bool* textChanged, WorkStop* stop) {
  // With one pair a replacement that differs always changes the text; a
  // list's replacements may cancel out ("a" to "", "b" to "ab" in "ab").
  const bool compare = textChanged && matcher.MayGiveTheTextBack() && matcher.ReplacementDiffers();
  SameTextCheck check(overOwnBytes_ ? Body() : textData_, overOwnBytes_ ? searched_ : length_);
  if (mark_ > 0) put(bytes_.Data(), mark_);
  // goOn(n) after each piece of n bytes: void for a rewrite without a stop,
  // so that its loops stay free of the question; else whether to go on.
  auto pieces = [&](auto goOn) -> std::size_t {
    if (overOwnBytes_) {
      const std::size_t replaced = matcher.RewriteFileBytes(Body(), searched_, [&](const char* p, std::size_t n) {
        if (compare) check.Feed(p, n);
        put(p, n);
        return goOn(n);
      }, counts, searchedEarly_.get());
      searchedEarly_.reset();
      return replaced;
    }
    return matcher.Rewrite(textData_, length_, [&](const char* p, std::size_t n) {
      if (compare) check.Feed(p, n);
      if (utf16_)
        PutFileBytesOfUtf16(p, n, bigEndian_, put);
      else
        PutFileBytesOfText(p, n, put);
      return goOn(n);
    }, counts);
  };
  // The bytes are counted here and handed to stop only once a question may
  // be due: the count of each piece stays in a register.
  const std::size_t made =
      stop ? pieces([stop, due = stop->BytesBeforeQuestion(), passed = std::size_t{0}](std::size_t n) mutable {
               if ((passed += n) < due) return true;
               const bool stopNow = stop->Passed(passed);
               passed = 0;
               due = stop->BytesBeforeQuestion();
               return !stopNow;
             })
           : pieces([](std::size_t) {});
  if (stop && stop->Stopped()) return made;
  if (overOwnBytes_ && searched_ < BodySize()) put(Body() + searched_, BodySize() - searched_);
  if (textChanged)
    *textChanged = made > 0 && matcher.ReplacementDiffers() && (!compare || check.Differs());
  return made;
}

// A file not in text form always changes; one in text form only where its
// text does. For one pair the first match settles it. A list's new bytes
// are compared with the old as they come (its replacements may cancel
// out), up to the first difference; a pair whose matches all give the same
// bytes back is searched whole. When nothing changes, the whole search has
// counted the replacements.
bool FileRewriter::ChangesBytes(const Matcher& matcher, RewriteOutcome& outcome) const {
  if (!overOwnBytes_) return true;
  if (!matcher.CanMatch()) return false;
  if (!matcher.ReplacementDiffers()) {
    outcome.replacements = matcher.RewriteFileBytes(
        Body(), searched_, [](const char*, std::size_t) {}, outcome.pairCounts.data());
    return false;
  }
  if (!matcher.IsList()) return matcher.FirstFileBytesMatch(Body(), searched_) != nullptr;
  if (ParallelListWalk::Worthwhile(searched_, ParallelListWalk::Plan())) {
    // Most files that change do so near their start: a search of their
    // first bytes on this thread alone settles those, without a second set
    // of threads (beside the write's) searching ahead of a difference found
    // at once. It finds the whole file's matches up to the longest search
    // before its end: a difference is sure once a run of old bytes that ends
    // before there is handed on with it or after it (all up to that run are
    // then the whole file's new bytes). A file whose first bytes all go
    // (matches replaced by nothing) is so searched no further than them.
    constexpr std::size_t kFirstBytes = std::size_t{64} << 10;
    const std::size_t longest = matcher.LongestFileSearch();
    const std::size_t prefix = std::min(searched_, kFirstBytes + longest);
    const char* const sure = Body() + prefix - (prefix < searched_ ? longest : 0);
    SameTextCheck start(Body(), searched_);
    bool differs = false;
    matcher.RewriteFileBytesOnThisThread(Body(), prefix, [&](const char* p, std::size_t n) {
      start.Feed(p, n);
      const std::less<const char*> before;
      const bool runEndingInTime = !before(p, Body()) && !before(sure, p + n);
      differs = !start.SameSoFar() && runEndingInTime;
      return !differs;
    });
    if (differs) return true;
  }
  SameTextCheck check(Body(), searched_);
  std::vector<std::size_t> counts(outcome.pairCounts.size());
  const std::size_t made = matcher.RewriteFileBytes(Body(), searched_, [&check](const char* p, std::size_t n) {
    check.Feed(p, n);
    return check.SameSoFar();
  }, counts.data());
  if (check.Differs()) return true;
  outcome.replacements = made;
  outcome.pairCounts = std::move(counts);
  return false;
}

// A regular expression's whole search of the file, before anything is
// written (Matcher::Survey): Done, with the replacements and their counts
// in outcome and whether the new bytes differ from the old in textChanged
// (over its own bytes; a file not in text form changes anyway); else the
// file is to be left as it was.
SearchOutcome FileRewriter::SurveyPatterns(const Matcher& matcher, RewriteOutcome& outcome, bool& textChanged,
                                           WorkStop* stop) const {
  const char* const data = overOwnBytes_ ? Body() : textData_;
  const std::size_t n = overOwnBytes_ ? searched_ : length_;
  SameTextCheck check(data, n);
  std::vector<std::size_t> counts(outcome.pairCounts.size());
  std::size_t made = 0;
  const SearchOutcome searched = matcher.Survey(data, n, overOwnBytes_, [&](const char* p, std::size_t k) {
    check.Feed(p, k);
  }, counts.data(), stop);
  if (searched != SearchOutcome::Done) return searched;
  for (const std::size_t c : counts) made += c;
  outcome.replacements = made;
  outcome.pairCounts = std::move(counts);
  textChanged = made > 0 && check.Differs();
  return searched;
}

// A file not in text form whose new bytes are its old ones: a replacement
// wrote back a CR or a 0x1A that the text left out. The new bytes are
// compared with a copy of the old (the buffer holds the text); when they
// are the same, outcome receives the replacements and their counts.
bool FileRewriter::RewritesToSameBytes(const Matcher& matcher, RewriteOutcome& outcome) {
  HoldOriginal();
  std::string original;
  try {
    original.assign(bytes_.Data(), size_);
  } catch (const std::bad_alloc&) {
    original.clear();  // no room to compare: written as any file not in text form
  }
  HoldText();
  if (original.size() != size_) return false;
  SameTextCheck check(original.data(), original.size());
  std::vector<std::size_t> counts(outcome.pairCounts.size());
  const std::size_t made = ForEachNewPiece(
      matcher, [&check](const char* p, std::size_t n) { check.Feed(p, n); }, counts.data());
  if (check.Differs()) return false;
  outcome.replacements = made;
  outcome.pairCounts = std::move(counts);
  return true;
}

// The text of a file not in text form takes the file's own buffer: no
// second copy of the file. A file without CR and 0x1A (LF line ends only)
// is its own text and is not moved. Once made, the log of what the text
// left out keeps its memory, so making the text again after a backup
// allocates nothing. A UTF-16 file's text is made over its units.
void FileRewriter::HoldText() {
  if (overOwnBytes_ || holdsText_) return;
  const TextUnits units = !utf16_ ? TextUnits::Bytes : bigEndian_ ? TextUnits::Utf16Be : TextUnits::Utf16Le;
  length_ = inPlace_.ToText(bytes_.Data() + mark_, BodySize(), units);
  textData_ = Body();
  holdsText_ = true;
}

void FileRewriter::HoldOriginal() {
  if (!holdsText_) return;
  inPlace_.ToBytes(bytes_.Data() + mark_);
  holdsText_ = false;
}

// What writing the file's text changes besides the replacements (FormChange
// bits). A text that left nothing out of a file not in text form means LF
// line ends and nothing else: no scan of the bytes.
unsigned FileRewriter::FormChanges() const {
  if (overOwnBytes_) return 0;
  if (inPlace_.KeptEveryByte()) return kLineEndsMadeCrLf;
  return utf16_ ? FormChangesOfUtf16(Body(), BodySize(), bigEndian_) : FormChangesOf(Body(), BodySize());
}

// Writes the original bytes to the backup path, with the rights of the
// file about to be written, open in the writer (see WriteBackup).
bool FileRewriter::BackUpOriginal(const std::string& backupPath) {
  HoldOriginal();
  return WriteBackup(files_, writer_.OpenFile(), backupPath, bytes_.Data(), size_);
}

// Puts the original bytes back after a failed rewrite, or saves them to a
// recovery file, and says which of the two happened.
void FileRewriter::Recover(const char* path, RewriteOutcome& outcome) {
  outcome.failed = true;
  outcome.systemError = files_.LastError();  // of the write, before the rescue's calls
  HoldOriginal();
  if (WriteFileBytes(files_, path, bytes_.Data(), size_, identity_, SameFileCheck::SameFile)) {
    outcome.failure = FailureKind::WriteFailed;
    return;
  }
  outcome.recoveryPath = SaveRecoveryCopy(files_, path, bytes_.Data(), size_);
  outcome.failure = outcome.recoveryPath.empty() ? FailureKind::WriteFailedLost
                                                 : FailureKind::WriteFailedSaved;
}

// Opens the file for its rewrite, only when the path still names the file
// read, unchanged since (SameFile.h). False when it does not, or the file
// cannot be opened for writing: outcome says which, and the file is as it was.
bool FileRewriter::OpenForRewrite(const char* path, RewriteOutcome& outcome) {
  const SameFileOpen opened = writer_.OpenSame(path, identity_);
  if (opened == SameFileOpen::Opened) return true;
  outcome.failed = true;
  if (opened == SameFileOpen::ChangedSinceRead) {
    outcome.failure = FailureKind::ChangedSinceRead;
  } else {
    outcome.failure = FailureKind::CannotOpenForWriting;
    outcome.systemError = files_.LastError();
  }
  return false;
}

// Writes the new bytes over the file opened by OpenForRewrite; on any
// failure the original bytes go back (see Recover). Returns false when the
// file failed. With fingerprint, the bytes that reach the file are
// fingerprinted on the way, and with recipe, the pieces tell it how to make
// the original from them. With journal, what puts the file back after a
// stop is written first (WriteBackJournaled).
bool FileRewriter::WriteBack(const char* path, const Matcher& matcher,
                             RewriteOutcome& outcome, FingerprintBuilder* fingerprint,
                             OriginalRecipeRecorder* recipe, bool* textChanged, RunJournal* journal) {
  // Every byte of the new file passes here, piece by piece, while bytes_
  // holds the original bytes or the text they can be made again from.
  HoldText();
  if (journal) return WriteBackJournaled(path, matcher, outcome, fingerprint, recipe, textChanged, *journal);
  if (fingerprint) {
    outcome.replacements = ForEachNewPiece(matcher, [this, fingerprint, recipe](const char* p, std::size_t n) {
      writer_.Put(p, n);
      fingerprint->Add(p, n);
      if (recipe) recipe->Piece(p, n);
    }, outcome.pairCounts.data(), textChanged);
  } else {
    outcome.replacements = ForEachNewPiece(
        matcher, [this](const char* p, std::size_t n) { writer_.Put(p, n); },
        outcome.pairCounts.data(), textChanged);
  }
  if (!writer_.Close()) {
    Recover(path, outcome);
    return false;
  }
  return true;
}

// A file rewritten over its own bytes is written in an order that keeps
// every old byte it still needs (OverwriteOrder.h), its journal the undo's
// recipe and the pages' fingerprints: a few bytes a match. Any other file
// (its new bytes made from its text, pieces too many to hold, the power
// loss to be survived, which keeps no order of writes) has its original
// bytes copied whole into the journal and is written from its start.
bool FileRewriter::WriteBackJournaled(const char* path, const Matcher& matcher, RewriteOutcome& outcome,
                                      FingerprintBuilder* fingerprint, OriginalRecipeRecorder* recipe,
                                      bool* textChanged, RunJournal& journal) {
  const auto observe = [fingerprint, recipe](const char* p, std::size_t n) {
    if (fingerprint) fingerprint->Add(p, n);
    if (recipe) recipe->Piece(p, n);
  };
  if (!overOwnBytes_ || journal.Durable()) {
    if (!BeginWholeCopy(path, outcome, journal)) return false;
    outcome.replacements = ForEachNewPiece(matcher, [this, &observe](const char* p, std::size_t n) {
      writer_.Put(p, n);
      observe(p, n);
    }, outcome.pairCounts.data(), textChanged);
    return EndWrite(path, writer_.Close(journal.Durable()), outcome, journal);
  }
  NewBytesPieces pieces(bytes_.Data(), size_);
  OriginalRecipeRecorder undo(bytes_.Data(), size_);
  outcome.replacements = ForEachNewPiece(matcher, [&](const char* p, std::size_t n) {
    pieces.Add(p, n);
    undo.Piece(p, n);
    observe(p, n);
  }, outcome.pairCounts.data(), textChanged);
  if (pieces.Complete() && undo.Finish()) {
    const std::size_t pageSize = files_.AtomicWriteSize();
    std::vector<std::uint64_t> changed = ChangedPages(pieces, size_, pageSize);
    std::vector<PageRun> order =
        OverwriteOrder(pieces, changed, pageSize, std::max<std::size_t>(1, files_.WriteBlockSize() / pageSize));
    std::uint64_t ordered = 0;
    for (const PageRun& run : order) ordered += run.count;
    if (ordered == changed.size())  // always, as kept stretches keep their order
      return WriteInOrder(path, pieces, undo.Take(), std::move(changed), order, outcome, journal);
  }
  if (!BeginWholeCopy(path, outcome, journal)) return false;
  if (pieces.Complete()) {
    pieces.ForEach([this](const char* p, std::size_t n) { writer_.Put(p, n); });
  } else {
    std::vector<std::size_t> counted(outcome.pairCounts.size());  // counted already
    ForEachNewPiece(matcher, [this](const char* p, std::size_t n) { writer_.Put(p, n); }, counted.data());
  }
  return EndWrite(path, writer_.Close(), outcome, journal);
}

// The journal entry of the pages to be written, then those pages in their
// order, each run of them in one call, then the length.
bool FileRewriter::WriteInOrder(const char* path, const NewBytesPieces& pieces, std::string&& recipe,
                                std::vector<std::uint64_t>&& changed, const std::vector<PageRun>& order,
                                RewriteOutcome& outcome, RunJournal& journal) {
  const std::size_t pageSize = files_.AtomicWriteSize();
  JournalEntry entry;
  entry.path = path;
  entry.oldSize = size_;
  entry.newSize = pieces.Size();
  entry.recipe = std::move(recipe);
  entry.pageSize = static_cast<std::uint32_t>(pageSize);
  entry.pages = std::move(changed);
  PagePrints(pieces, bytes_.Data(), size_, entry.pages, pageSize, &entry.newPrints, &entry.oldPrints);
  std::uint64_t longestRun = 0;
  for (const PageRun& run : order) longestRun = std::max(longestRun, run.count);
  pages_.resize(static_cast<std::size_t>(pageSize * longestRun));
  if (!journal.Begin(entry)) {
    outcome.failed = true;
    outcome.failure = FailureKind::JournalFailed;
    outcome.systemError = files_.LastError();
    writer_.Abandon();
    return false;
  }
  bool written = true;
  for (const PageRun& run : order) {
    const std::uint64_t start = run.first * pageSize;
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(run.count * pageSize, pieces.Size() - start));
    pieces.CopyOut(start, length, pages_.data());
    if (!(written = writer_.WriteAt(static_cast<std::int64_t>(start), pages_.data(), length))) break;
  }
  return EndWrite(path, writer_.CloseAt(static_cast<std::int64_t>(pieces.Size())) && written, outcome, journal);
}

// The journal entry of a copy of the original bytes; false (the file left
// as it was, outcome saying why) when it cannot be written.
bool FileRewriter::BeginWholeCopy(const char* path, RewriteOutcome& outcome, RunJournal& journal) {
  HoldOriginal();
  JournalEntry entry;
  entry.path = path;
  entry.oldSize = size_;
  entry.wholeCopy = true;
  const bool begun = journal.Begin(entry, bytes_.Data(), size_);
  HoldText();
  if (begun) return true;
  outcome.failed = true;
  outcome.failure = FailureKind::JournalFailed;
  outcome.systemError = files_.LastError();
  writer_.Abandon();
  return false;
}

// After the last write: a failed file gets its original bytes back; either
// way nothing is in hand any more.
bool FileRewriter::EndWrite(const char* path, bool written, RewriteOutcome& outcome, RunJournal& journal) {
  if (!written) Recover(path, outcome);
  journal.Done();
  return written;
}

RewriteOutcome FileRewriter::Rewrite(const char* path, const PairSet& pairs,
                                     const RunOptions& options) {
  // The early search's threads read bytes_: they stop before this returns.
  struct DropEarlySearch {
    std::unique_ptr<ParallelListWalk>& walk;
    ~DropEarlySearch() { walk.reset(); }
  } dropEarlySearch{searchedEarly_};
  RewriteOutcome outcome;
  bool looksLikeUtf8 = false;  // the encoding rule's UTF-8, learned during the read
  const Matcher* compiled = nullptr;  // the pairs for the file's kind
  try {
    FormScanner scanner(options.encodingNote || options.encoding == EncodingChoice::Auto);
    // A list's search of the file's own bytes, begun while it is read; kept
    // line ends search other bytes.
    SearchWhileReading early(pairs, options.encoding, scanner);
    const TextReadStatus status = ReadWholeFile(files_, path, bytes_, &size_, &scanner,
                                                early.Searches() && !options.keepLineEnds ? &early : nullptr,
                                                &identity_, options.stopWithinFile);
    if (status == TextReadStatus::Stopped) return Stopped();
    if (status != TextReadStatus::Ok) {
      outcome.failed = true;
      outcome.failure = ReadFailureKind(status);
      if (status != TextReadStatus::TooLong) outcome.systemError = files_.LastError();
      return outcome;
    }
    outcome.encoding = EncodingOf(bytes_.Data(), size_, scanner.Utf8(), options.encoding);
    // The note warns of a file taken for Shift-JIS that the rule would read
    // as UTF-8: a file read as UTF-8 (or UTF-16) gets none.
    if (options.encodingNote && outcome.encoding == FileEncoding::ShiftJis) {
      const FileEncoding ruled = EncodingOf(bytes_.Data(), size_, scanner.Utf8(), EncodingChoice::Auto);
      looksLikeUtf8 = ruled == FileEncoding::Utf8 || ruled == FileEncoding::Utf8Bom;
    }
    mark_ = MarkLength(outcome.encoding);
    utf16_ = IsUtf16(outcome.encoding);
    bigEndian_ = outcome.encoding == FileEncoding::Utf16Be;
    const FileForm form = utf16_ ? ClassifyUtf16Bytes(Body(), BodySize(), bigEndian_) : scanner.Form();
    if (form == FileForm::NotText) {
      outcome.skippedNotText = true;
      outcome.oddUtf16Length = utf16_ && BodySize() % 2 != 0;  // else it holds a NUL
      return outcome;
    }
    FileKind kind;
    kind.encoding = outcome.encoding;
    if (options.keepLineEnds) kind.lineEnds = FirstLineEnd(Body(), BodySize(), utf16_, bigEndian_);
    compiled = pairs.MatcherFor(kind, &outcome.refused);
    if (!compiled) {
      outcome.skippedNotHeld = true;
      return outcome;
    }
    // Kept line ends: any text file is searched over its own bytes.
    overOwnBytes_ = form == FileForm::TextForm || options.keepLineEnds;
    searched_ = options.keepLineEnds ? EndMarkerAt(Body(), BodySize(), utf16_, bigEndian_) : BodySize();
    // Taken only where the file is searched as it guessed: Shift-JIS (no
    // mark), over its own bytes, with the pairs as they are (kept line ends
    // began none).
    searchedEarly_ = early.Take(bytes_.Data(), size_);
    if (outcome.encoding != FileEncoding::ShiftJis || compiled != early.SearchedWith() || !overOwnBytes_) searchedEarly_.reset();
    holdsText_ = false;
    textData_ = nullptr;
    HoldText();  // the first allocation of the log, under the catch
    outcome.refused = overOwnBytes_ ? compiled->UnwritableMatchIn(Body(), searched_, true)
                                    : compiled->UnwritableMatchIn(textData_, length_, false);
    if (outcome.refused != 0) {
      outcome.skippedNotHeld = true;
      return outcome;
    }
  } catch (const std::bad_alloc&) {
    outcome.failed = true;
    outcome.failure = FailureKind::OutOfMemory;
    return outcome;
  }
  outcome.overOwnBytes = overOwnBytes_;
  const Matcher& matcher = *compiled;
  outcome.pairCounts.assign(matcher.PairCount(), 0);

  RewriteObserver* const observer =
      options.observer && !options.dryRun && options.observer->WantsFiles() ? options.observer
                                                                             : nullptr;
  FingerprintBuilder fingerprint;
  // Over its own bytes the new pieces point into the original wherever it
  // stays: the observer can keep a recipe instead of a copy.
  OriginalRecipeRecorder recipe(bytes_.Data(), size_);
  const bool recordRecipe = observer && overOwnBytes_;
  bool textChanged = false;
  // A regular expression is searched whole first: a file it is too costly
  // for, or a stop, leaves it as it was; over its own bytes a file whose
  // new bytes are its old ones is then not opened.
  bool surveyed = false, sameAsSurveyed = false;
  if (matcher.IsPatterns()) {
    const SearchOutcome searched = SurveyPatterns(matcher, outcome, textChanged, options.stopInSearch);
    if (searched == SearchOutcome::Stopped) return Stopped();
    if (searched == SearchOutcome::TooCostly) {
      outcome.skippedTooCostly = true;
      outcome.replacements = 0;
      outcome.pairCounts.assign(matcher.PairCount(), 0);
      return outcome;
    }
    surveyed = true;
    sameAsSurveyed = overOwnBytes_ && !textChanged;
  }
  // A file not in text form changes (its line ends or its tail go) unless
  // a replacement writes them back.
  const bool sameBytes =
      !overOwnBytes_ && WritesCrOrEndMarker(matcher) && RewritesToSameBytes(matcher, outcome);
  if (options.dryRun && !sameBytes) {
    if (!surveyed) {  // (a survey counted the replacements, and told whether the text changes)
      outcome.replacements = ForEachNewPiece(matcher, [](const char*, std::size_t) {},
                                             outcome.pairCounts.data(), &textChanged, options.stopWithinFile);
      if (options.stopWithinFile && options.stopWithinFile->Stopped()) return Stopped();
    }
    // A file the run would change is opened for writing as the run opens it
    // and closed at once, nothing written: a read-only file, one refused to
    // this user or held by another program fails here as it would there.
    if ((textChanged || !overOwnBytes_) && !OpenForRewrite(path, outcome)) return outcome;
    writer_.Abandon();
  } else if (options.dryRun || sameBytes || sameAsSurveyed || (!surveyed && !ChangesBytes(matcher, outcome))) {
    // nothing to write: not opened (the replacements of the same bytes counted)
  } else if (!OpenForRewrite(path, outcome)) {
    return outcome;  // before the backup: a file changed since gets none
  } else if (!options.backupSuffix.empty() &&
             !BackUpOriginal(path + options.backupSuffix)) {
    outcome.failed = true;
    outcome.failure = FailureKind::BackupFailed;
    outcome.backupPath = path + options.backupSuffix;
    outcome.systemError = files_.LastError();
    writer_.Abandon();  // nothing written yet: the file keeps every byte
    return outcome;
  } else {
    // The date is read before the write and given back after it.
    std::int64_t lastWrite = 0;
    const bool keepDate = options.keepModificationTime && files_.GetLastWriteTime(path, &lastWrite);
    if (surveyed) outcome.pairCounts.assign(matcher.PairCount(), 0);  // the write counts them again
    if (!WriteBack(path, matcher, outcome, observer ? &fingerprint : nullptr,
                   recordRecipe ? &recipe : nullptr, &textChanged, options.journal))
      return outcome;
    outcome.dateNotKept = options.keepModificationTime && !(keepDate && files_.SetLastWriteTime(path, lastWrite));
  }
  HoldOriginal();
  // The writing rules never map two texts to the same bytes, so the bytes
  // change exactly when the text does or the file was not in text form.
  outcome.changed = !sameBytes && (textChanged || !overOwnBytes_);
  outcome.notes.textChanged = textChanged;
  outcome.notes.formChanges = FormChanges();
  outcome.notes.looksLikeUtf8 = looksLikeUtf8;
  if (observer && outcome.changed) {
    RewrittenOriginal original{bytes_.Data(), size_, {}};
    if (recordRecipe && recipe.Finish()) original.recipe = recipe.Take();
    observer->Rewritten(path, std::move(original), fingerprint.Result());
  }
  return outcome;
}
