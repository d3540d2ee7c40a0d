// See PairSet.h.
#include "replace/PairSet.h"

#include <mutex>
#include <utility>

#include "charset/Cp932Text.h"
#include "engine/DecodeEscapes.h"
#include "replace/CompileLiterals.h"

namespace {

constexpr int kLineEndsCount = 4;

// The matchers are held by kind; UTF-8 with and without its mark share one.
int EncodingIndex(FileEncoding encoding) {
  return static_cast<int>(encoding == FileEncoding::Utf8Bom ? FileEncoding::Utf8 : encoding);
}

}  // namespace

// The pairs in each form they can be had in, and what was compiled of them.
struct PairSet::Held {
  bool shiftJisHeld = false;       // cp932 holds the pairs (as characters or as bytes)
  std::vector<ReplacePair> cp932;  // when shiftJisHeld
  char32_t shiftJisRefused = 0;    // when not, the first character it cannot hold
  bool unicodeKnown = false;       // the pairs are text (of code page 932, or came as UTF-8)
  std::vector<ReplacePair> utf8;   // when unicodeKnown
  std::mutex lock;                 // over matchers
  std::shared_ptr<const Matcher> matchers[kFileEncodingCount][kLineEndsCount];
};

PairSet PairSet::FromTyped(const std::string& typedSearch, const std::string& typedReplacement) {
  return PairSet({{DecodeEscapes(typedSearch), DecodeEscapes(typedReplacement)}});
}

PairSet PairSet::FromTypedUnicode(const std::string& typedSearch, const std::string& typedReplacement) {
  return FromUnicode({{DecodeEscapesUtf8(typedSearch), DecodeEscapesUtf8(typedReplacement)}});
}

PairSet::PairSet(std::vector<ReplacePair> cp932Pairs) : held_(std::make_shared<Held>()) {
  Held& h = *held_;
  h.shiftJisHeld = true;
  h.unicodeKnown = true;
  for (const ReplacePair& p : cp932Pairs) {
    ReplacePair utf8;
    if (!Cp932ToUtf8(p.search, utf8.search) || !Cp932ToUtf8(p.replacement, utf8.replacement)) {
      h.unicodeKnown = false;
      h.utf8.clear();
      break;
    }
    h.utf8.push_back(std::move(utf8));
  }
  h.cp932 = std::move(cp932Pairs);
}

PairSet PairSet::FromUnicode(const std::vector<ReplacePair>& utf8Pairs) {
  PairSet set;
  set.held_ = std::make_shared<Held>();
  Held& h = *set.held_;
  h.unicodeKnown = true;
  h.utf8 = utf8Pairs;
  h.shiftJisHeld = true;
  for (const ReplacePair& p : utf8Pairs) {
    ReplacePair bytes;
    if (!Utf8ToCp932(p.search, bytes.search, &h.shiftJisRefused) ||
        !Utf8ToCp932(p.replacement, bytes.replacement, &h.shiftJisRefused)) {
      h.shiftJisHeld = false;
      h.cp932.clear();
      break;
    }
    h.cp932.push_back(std::move(bytes));
  }
  return set;
}

const std::vector<ReplacePair>& PairSet::Pairs() const { return held_->shiftJisHeld ? held_->cp932 : held_->utf8; }

bool PairSet::PairsAreUtf8() const { return !held_->shiftJisHeld; }

const Matcher* PairSet::MatcherFor(FileKind kind, char32_t* refused) const {
  Held& h = *held_;
  if (kind.encoding == FileEncoding::ShiftJis ? !h.shiftJisHeld : !h.unicodeKnown) {
    if (refused) *refused = kind.encoding == FileEncoding::ShiftJis ? h.shiftJisRefused : 0xFFFD;
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(h.lock);
  std::shared_ptr<const Matcher>& m = h.matchers[EncodingIndex(kind.encoding)][static_cast<int>(kind.lineEnds)];
  if (!m) m = CompileLiterals(kind.encoding == FileEncoding::ShiftJis ? h.cp932 : h.utf8, kind);
  return m.get();
}
