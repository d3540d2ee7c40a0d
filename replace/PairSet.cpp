// See PairSet.h.
#include "replace/PairSet.h"

#include <memory>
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

// The pairs in one form, code page 932 or UTF-8, and what of them that form
// cannot hold: per pair, the first character of its search, and of its
// replacement, that does not convert (0: it does; the text then stands
// empty).
struct PairForm {
  std::vector<ReplacePair> pairs;
  std::vector<char32_t> searchRefused, replacementRefused;

  // Adds a pair, each of its texts converted by convert(from, to, &refused).
  template <class Convert>
  void Add(const ReplacePair& from, Convert&& convert) {
    ReplacePair to;
    char32_t search = 0, replacement = 0;
    if (!convert(from.search, to.search, &search)) to.search.clear();
    if (!convert(from.replacement, to.replacement, &replacement)) to.replacement.clear();
    pairs.push_back(std::move(to));
    searchRefused.push_back(search);
    replacementRefused.push_back(replacement);
  }
  void AddHeld(const ReplacePair& pair) {
    pairs.push_back(pair);
    searchRefused.push_back(0);
    replacementRefused.push_back(0);
  }
  // The first character of a search this form cannot hold, when it can
  // hold none of them (a list of no pairs holds them all); else 0.
  char32_t NoSearchHeld() const {
    for (const char32_t c : searchRefused)
      if (c == 0) return 0;
    return searchRefused.empty() ? 0 : searchRefused[0];
  }
};

// Code page 932 as UTF-8, as PairForm::Add converts: U+FFFD names bytes
// that are no character.
bool Cp932AsUtf8(const std::string& cp932, std::string& utf8, char32_t* refused) {
  if (Cp932ToUtf8(cp932, utf8)) return true;
  *refused = 0xFFFD;
  return false;
}

bool Utf8AsCp932(const std::string& utf8, std::string& cp932, char32_t* refused) {
  return Utf8ToCp932(utf8, cp932, refused);
}

std::vector<PatternPair> PatternPairs(const std::vector<ReplacePair>& pairs) {
  std::vector<PatternPair> out;
  out.reserve(pairs.size());
  for (const ReplacePair& p : pairs) out.push_back({p.search, p.replacement});
  return out;
}

// The bytes of a kept line end in encoding.
std::string LineEndBytes(LineEnds lineEnds, FileEncoding encoding) {
  std::string bytes;
  for (const char* c = KeptLineEnd(lineEnds); *c; ++c) {
    if (encoding == FileEncoding::Utf16Be) bytes += '\0';
    bytes += *c;
    if (encoding == FileEncoding::Utf16Le) bytes += '\0';
  }
  return bytes;
}

}  // namespace

// The pairs as typed, their other form once a file asks for it, and what
// was compiled of them.
struct PairSet::Held {
  bool typedInCp932 = false;
  bool patterns = false;
  std::unique_ptr<PatternFault> refusal;  // of patterns that do not compile
  PairForm typed;
  std::mutex lock;                  // over other and matchers
  std::unique_ptr<PairForm> other;  // UTF-8 of pairs typed in code page 932, or the reverse
  std::shared_ptr<const Matcher> matchers[kFileEncodingCount][kLineEndsCount];
  char32_t patternsRefused[kFileEncodingCount][kLineEndsCount] = {};  // a kind patterns cannot be written in

  // The pairs for a file in code page 932 (shiftJis) or in a Unicode
  // encoding; under lock.
  const PairForm& In(bool shiftJis) {
    if (shiftJis == typedInCp932) return typed;
    if (!other) {
      other = std::make_unique<PairForm>();
      for (const ReplacePair& p : typed.pairs)
        typedInCp932 ? other->Add(p, Cp932AsUtf8) : other->Add(p, Utf8AsCp932);
    }
    return *other;
  }
};

// Under lock. The pattern sets of a file of kind: its text's and its
// bytes' (as text), or its bytes' alone (kept line ends). Null when the
// kind's encoding cannot write a replacement, naming the character.
const Matcher* PairSet::PatternsFor(FileKind kind, char32_t* refused) const {
  Held& h = *held_;
  const int e = EncodingIndex(kind.encoding), l = static_cast<int>(kind.lineEnds);
  std::shared_ptr<const Matcher>& m = h.matchers[e][l];
  if (m || h.patternsRefused[e][l] != 0) {
    if (!m && refused) *refused = h.patternsRefused[e][l];
    return m.get();
  }
  const FileEncoding encoding = kind.encoding == FileEncoding::Utf8Bom ? FileEncoding::Utf8 : kind.encoding;
  const std::vector<PatternPair> pairs = PatternPairs(h.typed.pairs);
  PatternFault fault;
  std::shared_ptr<const PatternSet> text, file;
  if (IsKept(kind.lineEnds)) {
    file = PatternSet::Compile(pairs, PatternKind{encoding, PatternLineEnds::Kept, LineEndBytes(kind.lineEnds, encoding)},
                               &fault);
  } else {
    text = PatternSet::Compile(pairs, PatternKind{encoding, PatternLineEnds::Text, ""}, &fault);
    if (text) file = PatternSet::Compile(pairs, PatternKind{encoding, PatternLineEnds::FileCrLf, ""}, &fault);
  }
  if (!file) {
    h.patternsRefused[e][l] = fault.kind == PatternFault::Kind::NotWritable ? fault.character : 0xFFFD;
    if (refused) *refused = h.patternsRefused[e][l];
    return nullptr;
  }
  m = Matcher::Patterns(h.typed.pairs, std::move(text), std::move(file));
  return m.get();
}

PairSet PairSet::FromTyped(const std::string& typedSearch, const std::string& typedReplacement) {
  return PairSet({{DecodeEscapes(typedSearch), DecodeEscapes(typedReplacement)}});
}

PairSet PairSet::FromTypedUnicode(const std::string& typedSearch, const std::string& typedReplacement) {
  return FromUnicode({{DecodeEscapesUtf8(typedSearch), DecodeEscapesUtf8(typedReplacement)}});
}

PairSet::PairSet(const std::vector<ReplacePair>& cp932Pairs) : held_(std::make_shared<Held>()) {
  held_->typedInCp932 = true;
  for (const ReplacePair& p : cp932Pairs) held_->typed.AddHeld(p);
}

PairSet PairSet::FromUnicode(const std::vector<ReplacePair>& utf8Pairs) {
  PairSet set;
  set.held_ = std::make_shared<Held>();
  for (const ReplacePair& p : utf8Pairs) set.held_->typed.AddHeld(p);
  return set;
}

PairSet PairSet::Patterns(const std::vector<ReplacePair>& utf8Pairs) {
  PairSet set = FromUnicode(utf8Pairs);
  Held& h = *set.held_;
  h.patterns = true;
  PatternFault fault;
  if (!PatternSet::Compile(PatternPairs(utf8Pairs), PatternKind{FileEncoding::Utf8, PatternLineEnds::Text, ""}, &fault))
    h.refusal = std::make_unique<PatternFault>(fault);
  return set;
}

bool PairSet::IsPatterns() const { return held_->patterns; }

const PatternFault* PairSet::Refusal() const { return held_->refusal.get(); }

const std::vector<ReplacePair>& PairSet::Pairs() const { return held_->typed.pairs; }

bool PairSet::PairsAreUtf8() const { return !held_->typedInCp932; }

// A pair whose search the file's encoding cannot hold can never match
// there: it is left out (an empty search). One whose replacement it cannot
// hold is compiled, and named unwritable: the file is left as it is only
// where that pair matches. A set of which no search can be held refuses
// the kind, naming the first.
const Matcher* PairSet::MatcherFor(FileKind kind, char32_t* refused) const {
  Held& h = *held_;
  std::lock_guard<std::mutex> hold(h.lock);
  if (h.patterns) return h.refusal ? nullptr : PatternsFor(kind, refused);
  const PairForm& form = h.In(kind.encoding == FileEncoding::ShiftJis);
  if (const char32_t none = form.NoSearchHeld()) {
    if (refused) *refused = none;
    return nullptr;
  }
  std::shared_ptr<const Matcher>& m = h.matchers[EncodingIndex(kind.encoding)][static_cast<int>(kind.lineEnds)];
  if (!m) {
    std::vector<ReplacePair> pairs = form.pairs;
    std::vector<char32_t> unwritable = form.replacementRefused;
    for (std::size_t i = 0; i < pairs.size(); ++i)
      if (form.searchRefused[i] != 0) pairs[i] = ReplacePair(), unwritable[i] = 0;
    m = CompileLiterals(pairs, kind, std::move(unwritable));
  }
  return m.get();
}
