// See SearchWhileReading.h.
#include "replace/SearchWhileReading.h"

#include <new>

namespace {

// The pairs' matcher for a Shift-JIS file as text, when it is a list.
const Matcher* ShiftJisList(const PairSet& pairs) {
  // The list test matters because Searches and SearchedWith report this pointer: a matcher that is
  // no list counts as none, and no walk ever begins.
  const Matcher* m = pairs.MatcherFor(FileKind{FileEncoding::ShiftJis, LineEnds::AsText});
  return m && m->IsList() ? m : nullptr;
}

}  // namespace

// scanner is held by reference, so it must outlive this object.
SearchWhileReading::SearchWhileReading(const PairSet& pairs, EncodingChoice choice, const FormScanner& scanner)
    : shiftJis_(ShiftJisList(pairs)), choice_(choice), scanner_(scanner) {}

SearchWhileReading::Guess SearchWhileReading::ShiftJisInTextForm(const char* data, std::size_t got) const {
  // Asked before the choice: even a file forced to Shift-JIS is given up once its text form is
  // lost.
  if (scanner_.TextFormLost()) return Guess::No;
  switch (choice_) {
    case EncodingChoice::ShiftJis: return Guess::Yes;
    case EncodingChoice::Utf8: return Guess::No;
    case EncodingChoice::Auto: break;
  }
  // A mark of UTF-8 or UTF-16, in the first slice.
  if (MarkedEncoding(data, got) != FileEncoding::ShiftJis) return Guess::No;
  // Bytes that are still good UTF-8 stay NotYet, so under Auto a file of plain ASCII never starts
  // a walk.
  return scanner_.Utf8().Broken() ? Guess::Yes : Guess::NotYet;
}

void SearchWhileReading::Arrived(const char* data, std::size_t got, std::size_t expected) {
  if (givenUp_ || !shiftJis_) return;
  const Guess guess = ShiftJisInTextForm(data, got);
  // The walk covers only expected bytes, so a file that turns out longer cannot be searched by it.
  if (guess == Guess::No || got > expected) {
    GiveUp();
    return;
  }
  ParallelListWalk* walk = walk_.get();
  if (!walk) {
    // givenUp_ stays false here, so the next slice asks again.
    if (guess == Guess::NotYet) return;
    walk = Begin(data, expected);
    if (!walk) {
      // A walk that could not begin is not tried again on later slices.
      givenUp_ = true;
      return;
    }
  }
  arrived_ = got;
  // A walk begun in this very call learns here of all bytes so far, earlier slices included.
  walk->Arrived(got);
}

ParallelListWalk* SearchWhileReading::Begin(const char* data, std::size_t expected) {
  try {
    walk_ = shiftJis_->StartFileBytesWalk(data, expected);
  } catch (const std::bad_alloc&) {
    walk_.reset();  // no room for it: the file is searched once read, as ever
  }
  data_ = data;
  expected_ = expected;
  return walk_.get();
}

void SearchWhileReading::GiveUp() {
  walk_.reset();
  givenUp_ = true;
}

std::unique_ptr<ParallelListWalk> SearchWhileReading::Take(const char* data, std::size_t size) {
  // A read that ends short fails here: with 1000 bytes expected and 900 read, size differs from
  // expected_. GiveUp empties walk_, so the return below then gives null.
  if (!walk_ || data != data_ || size != expected_ || arrived_ != size || scanner_.Form() != FileForm::TextForm)
    GiveUp();
  return std::move(walk_);
}
