// A list's search of a file begun while the file is still being read, on
// the processors the read leaves idle: the guess that the file is
// Shift-JIS in text form (the usual file), searched over its own bytes as
// Matcher::RewriteFileBytes would. The guess is checked on every slice that
// arrives and once the read is over; a wrong one costs only some of those
// idle processors' time, and the file is then searched as it would have been.
//
// The walk reads only the bytes the read has brought in, and is stopped
// before the read's buffer can move. One object serves one read of one file.
#pragma once

#include <cstddef>
#include <memory>

#include "charset/Encoding.h"
#include "engine/ParallelListSearch.h"
#include "replace/Matcher.h"
#include "replace/PairSet.h"
#include "textfile/FileRead.h"
#include "textfile/TextRules.h"

class SearchWhileReading final : public ReadObserver {
 public:
  // pairs: the run's pairs (their Shift-JIS search is the one begun);
  // choice: the run's encoding choice; scanner: the one the read feeds,
  // which tells the encoding and the form so far.
  SearchWhileReading(const PairSet& pairs, EncodingChoice choice, const FormScanner& scanner);
  // Stops the walk, if it still runs.
  ~SearchWhileReading() = default;

  // Begins the walk once the bytes so far are Shift-JIS for sure (or the
  // choice says so), tells it of the bytes, and gives it up as soon as the
  // guess fails.
  void Arrived(const char* data, std::size_t got, std::size_t expected) override;
  void Moving() override { GiveUp(); }

  // Whether a walk can begin: the pairs are a list that Shift-JIS holds
  // (one pair's search is fast enough once the file is in).
  bool Searches() const { return shiftJis_ != nullptr; }
  // The matcher the walk searches with: the pairs for a Shift-JIS file whose
  // line ends are its text's; null when none can begin.
  const Matcher* SearchedWith() const { return shiftJis_; }

  // The walk, when the whole file, data[0, size), arrived where the walk
  // began and is still as guessed; null otherwise (the walk stopped). The
  // caller still checks that the file was taken as Shift-JIS in text form
  // and searched whole, with pairs.
  std::unique_ptr<ParallelListWalk> Take(const char* data, std::size_t size);

 private:
  // Whether data[0, got) can still be Shift-JIS in text form, and is sure
  // to be taken as Shift-JIS: with the choice Auto, once the bytes break
  // UTF-8 and begin with no mark.
  enum class Guess { Yes, NotYet, No };
  Guess ShiftJisInTextForm(const char* data, std::size_t got) const;
  // Begins the walk over data[0, expected); null when it cannot be (too
  // few bytes for the threads, no memory for it).
  ParallelListWalk* Begin(const char* data, std::size_t expected);
  void GiveUp();

  const Matcher* shiftJis_;  // the pairs for Shift-JIS, a list; else null
  const EncodingChoice choice_;
  const FormScanner& scanner_;
  std::unique_ptr<ParallelListWalk> walk_;
  const char* data_ = nullptr;  // where the walk's bytes are
  std::size_t expected_ = 0;    // the walk's length
  std::size_t arrived_ = 0;
  bool givenUp_ = false;
};
