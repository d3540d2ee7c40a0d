// See RunResults.h.
#include "replace/RunResults.h"

// Both Add overloads store through here, and the flag set here is what lets Finish tell a reported
// entry from one that only fills a gap. With nothing stored, index 3 makes entries 0 to 3, each
// numbered by its place, and marks only 3. A negative index lands in entry 0. The reference holds
// only until the next growth of entries_.
RunEntry& RunResults::At(int index) {
  const std::size_t at = static_cast<std::size_t>(index < 0 ? 0 : index);
  if (entries_.size() <= at) {
    const std::size_t before = entries_.size();
    entries_.resize(at + 1);
    reported_.resize(at + 1, false);
    for (std::size_t i = before; i < entries_.size(); ++i) entries_[i].index = static_cast<int>(i);
  }
  reported_[at] = true;
  return entries_[at];
}

void RunResults::Add(const FileReport& report) {
  RunEntry& entry = At(report.index);
  // Starting from a blank entry keeps a second report for the same index from inheriting the first
  // one's failure, skip reason or refused character.
  entry = RunEntry();
  entry.index = report.index;
  entry.path = report.path;
  entry.replacements = report.replacements;
  entry.encodingKnown = true;
  entry.encoding = report.encoding;
  if (report.skippedNotText) {
    entry.result = EntryResult::Skipped;
    entry.skip = report.oddUtf16Length ? SkipReason::OddUtf16Length : SkipReason::NotText;
    entry.encodingKnown = false;  // not text: no encoding
    entry.replacements = 0;
  } else if (report.skippedNotHeld) {
    entry.result = EntryResult::Skipped;
    entry.skip = SkipReason::NotHeld;
    entry.refused = report.refused;
    entry.replacements = 0;
  } else if (report.skippedTooCostly) {
    entry.result = EntryResult::Skipped;
    entry.skip = SkipReason::TooCostly;
    entry.replacements = 0;
  } else {
    entry.result = report.changed ? EntryResult::Changed : EntryResult::Unchanged;
  }
}

void RunResults::Add(const RunFailure& failure) {
  RunEntry& entry = At(failure.index);
  entry = RunEntry();
  entry.index = failure.index;
  entry.path = failure.path;
  entry.result = EntryResult::Failed;
  entry.failure = failure;
}

// Call it after the last Add: with 5 in the list and reports for 0 to 2, entries 3 and 4 are
// appended here and take their paths from the list.
void RunResults::Finish(const FileList& list, bool stopped) {
  stopped_ = stopped;
  const int count = list.Count();
  // The count is tested before the cast, since a negative one would turn into a huge size.
  if (count > 0 && entries_.size() < static_cast<std::size_t>(count)) {
    const std::size_t before = entries_.size();
    entries_.resize(static_cast<std::size_t>(count));
    reported_.resize(static_cast<std::size_t>(count), false);
    for (std::size_t i = before; i < entries_.size(); ++i) entries_[i].index = static_cast<int>(i);
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (reported_[i]) continue;
    entries_[i].result = EntryResult::NotProcessed;
    if (i < static_cast<std::size_t>(count)) entries_[i].path = list.Entry(static_cast<int>(i));
  }
}

int RunResults::CountOf(EntryResult result) const {
  int n = 0;
  for (const RunEntry& entry : entries_) n += entry.result == result ? 1 : 0;
  return n;
}

std::size_t RunResults::Replacements() const {
  std::size_t n = 0;
  for (const RunEntry& entry : entries_)
    if (entry.result == EntryResult::Changed || entry.result == EntryResult::Unchanged) n += entry.replacements;
  return n;
}

// Gaps filled by At default to NotProcessed, so the answer is settled only after Finish.
bool RunResults::NeedsAttention() const {
  return stopped_ || CountOf(EntryResult::Failed) > 0 || CountOf(EntryResult::Skipped) > 0 ||
         CountOf(EntryResult::NotProcessed) > 0;
}

// First in list order, not the earliest to fail.
int RunResults::FirstFailed() const {
  for (const RunEntry& entry : entries_)
    if (entry.result == EntryResult::Failed) return entry.index;
  return -1;
}
