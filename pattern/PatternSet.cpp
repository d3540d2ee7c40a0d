// Compiling the pairs, and the scan over a searched text (SearchedText.h)
// that every question of PatternSet.h shares.
#include "pattern/PatternSet.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "charset/Unicode.h"
#include "pattern/CaseConversion.h"
#include "pattern/EngineCall.h"
#include "pattern/SearchedText.h"
#include "pattern/WrittenText.h"

namespace {

// The record of the matches a rewrite keeps before it hands out its first
// piece may take this many bytes, or a quarter of the text if more; beyond
// (or for a text of 4 GB or more, whose places take more than 32 bits), the
// text is searched a second time for its pieces.
constexpr std::size_t kRecordFloor = std::size_t{1} << 20;
using RecordWord = std::uint32_t;
constexpr RecordWord kNoPlace = ~RecordWord{0};

// One piece of a replacement, ready to write: text already in the kind's
// bytes (or as code points, when a case mark may change it), a group by
// its numbers, or a case mark.
struct WrittenPiece {
  TemplatePiece::Kind kind = TemplatePiece::Kind::Text;
  std::string bytes;     // Text: written in the kind
  std::u32string text;   // Text: its code points, for the case marks
  std::vector<int> groups;  // Group: the numbers (a name may stand for several; the last that matched)
};

std::u32string CodePointsOf(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c;
    if (!NextCodePoint(utf8, i, c)) break;
    out.push_back(c);
  }
  return out;
}

}  // namespace

struct PatternSet::Compiled {
  EngineRegex regex;
  std::vector<WrittenPiece> pieces;
  bool changesCase = false;
  bool usesGroups = false;  // some piece is a group other than the whole match
  int groupCount = 0;
};

PatternSet::~PatternSet() = default;

std::shared_ptr<const PatternSet> PatternSet::Compile(const std::vector<PatternPair>& pairs, const PatternKind& kind,
                                                      PatternFault* fault) {
  std::shared_ptr<PatternSet> set(new PatternSet);
  set->kind_ = kind;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto compiled = std::make_unique<Compiled>();
    PatternFault f;
    f.pair = i;
    EngineFault engineFault;
    if (!CompileEngineRegex(pairs[i].pattern, compiled->regex, &engineFault)) {
      f.kind = PatternFault::Kind::BadPattern;
      f.at = engineFault.at;
      f.message = engineFault.message;
      if (fault) *fault = f;
      return nullptr;
    }
    compiled->groupCount = GroupCount(compiled->regex);
    std::vector<TemplatePiece> parsed;
    TemplateFault templateFault;
    if (!ParseTemplate(pairs[i].replacement, parsed, &templateFault)) {
      f.kind = PatternFault::Kind::BadReplacement;
      f.templateFault = templateFault.kind;
      f.at = templateFault.at;
      if (fault) *fault = f;
      return nullptr;
    }
    compiled->changesCase = ChangesCase(parsed);
    for (const TemplatePiece& p : parsed) {
      WrittenPiece w;
      w.kind = p.kind;
      if (p.kind == TemplatePiece::Kind::Group) {
        if (!p.name.empty()) {
          w.groups = GroupNumbersOfName(compiled->regex, p.name);
        } else if (p.group <= compiled->groupCount) {
          w.groups.push_back(p.group);
        }
        if (w.groups.empty()) {
          f.kind = PatternFault::Kind::NoSuchGroup;
          f.at = p.at;
          f.group = p.group;
          f.name = p.name;
          if (fault) *fault = f;
          return nullptr;
        }
        compiled->usesGroups = compiled->usesGroups || w.groups != std::vector<int>{0};
      } else if (p.kind == TemplatePiece::Kind::Text) {
        w.text = CodePointsOf(p.text);
        for (std::size_t k = 0; k < w.text.size(); ++k) {
          if (!AppendWritten(kind, w.text[k], w.bytes)) {
            f.kind = PatternFault::Kind::NotWritable;
            f.at = p.at + k;  // a piece of text holds one typed character per code point but for escapes
            f.character = w.text[k];
            if (fault) *fault = f;
            return nullptr;
          }
        }
      }
      compiled->pieces.push_back(std::move(w));
    }
    set->pairs_.push_back(std::move(compiled));
  }
  return set;
}

namespace {

// A match of the scan: its place in the searched text, its pair, and (when
// the pair's replacement needs them) its groups' places, -1 for a group
// that took no part.
struct ScanMatch {
  std::size_t start = 0, end = 0;
  std::size_t pair = 0;
  const EngineRegion* region = nullptr;
};

// The scan of PatternSet.h over one searched text: each pair's next match
// is kept until the scan passes its start, so a list searches each pair
// again only where its match was taken or overtaken.
class Scan {
 public:
  Scan(const std::vector<std::unique_ptr<PatternSet::Compiled>>& pairs, const SearchedText& text, WorkStop* stop)
      : pairs_(pairs), text_(text), search_(text.Begin(), text.Size(), stop), next_(pairs.size()) {}

  // The next match into *match: Done with true, Done with false at the
  // end, or why the scan cannot go on.
  SearchOutcome Next(ScanMatch* match, bool* found) {
    *found = false;
    if (finished_) return SearchOutcome::Done;
    std::size_t best = pairs_.size();
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
      Ahead& a = next_[i];
      const bool stillGood = a.known && a.from <= at_ &&
                             (a.none || (a.start >= at_ && !(notEmpty_ && a.start == at_ && a.end == at_)));
      if (!stillGood) {
        EngineMatch m;
        const SearchOutcome o = search_.Find(pairs_[i]->regex, at_, notEmpty_, &a.region, &m);
        if (o != SearchOutcome::Done) return o;
        a.known = true;
        a.from = at_;
        a.none = !m.found;
        a.start = m.start;
        a.end = m.end;
      }
      if (!a.none && (best == pairs_.size() || a.start < next_[best].start)) best = i;
    }
    if (best == pairs_.size()) {
      finished_ = true;
      return SearchOutcome::Done;
    }
    const Ahead& a = next_[best];
    match->start = a.start;
    match->end = a.end;
    match->pair = best;
    match->region = &a.region;
    notEmpty_ = a.start == a.end;
    at_ = a.end;
    if (notEmpty_ && at_ >= text_.Size()) finished_ = true;
    *found = true;
    return SearchOutcome::Done;
  }

 private:
  struct Ahead {
    bool known = false;
    std::size_t from = 0;  // where it was searched from
    bool none = false;     // no match from there on
    std::size_t start = 0, end = 0;
    EngineRegion region;
  };

  const std::vector<std::unique_ptr<PatternSet::Compiled>>& pairs_;
  const SearchedText& text_;
  EngineSearch search_;
  std::vector<Ahead> next_;
  std::size_t at_ = 0;     // where the next match may begin
  bool notEmpty_ = false;  // the last match was empty and ended at at_
  bool finished_ = false;
};

// Writes one match's replacement: pieces of pair's template, groups copied
// from the text's bytes, or converted when a case mark applies to them.
class Expansion {
 public:
  Expansion(const PatternKind& kind, const char* bytes, const SearchedText& text)
      : kind_(kind), bytes_(bytes), text_(text) {}

  // emit(p, n) for each non-empty piece of the replacement of a match of
  // pair over its region.
  template <class EmitPiece>
  void Write(const PatternSet::Compiled& pair, const EngineRegion& region, std::size_t start, std::size_t end,
             EmitPiece&& emit) {
    if (!pair.changesCase) {
      for (const WrittenPiece& p : pair.pieces) {
        if (p.kind == TemplatePiece::Kind::Text) {
          emit(p.bytes.data(), p.bytes.size());
          continue;
        }
        std::size_t from, to;
        if (!GroupSpan(p, region, start, end, &from, &to) || from == to) continue;
        const std::size_t a = text_.OriginalOffset(from), b = text_.OriginalOffset(to);
        if (b > a) emit(bytes_ + a, b - a);
      }
      return;
    }
    out_.clear();
    mode_ = Case::None;
    next_ = Case::None;
    for (const WrittenPiece& p : pair.pieces) {
      switch (p.kind) {
        case TemplatePiece::Kind::Text:
          for (char32_t c : p.text) Character(c, nullptr, 0);
          break;
        case TemplatePiece::Kind::Group: {
          std::size_t from, to;
          if (GroupSpan(p, region, start, end, &from, &to)) CopyConverted(from, to);
          break;
        }
        case TemplatePiece::Kind::UpperFrom: mode_ = Case::Upper; break;
        case TemplatePiece::Kind::LowerFrom: mode_ = Case::Lower; break;
        case TemplatePiece::Kind::CaseEnd: mode_ = Case::None; break;
        case TemplatePiece::Kind::UpperNext: next_ = Case::Upper; break;
        case TemplatePiece::Kind::LowerNext: next_ = Case::Lower; break;
      }
    }
    if (!out_.empty()) emit(out_.data(), out_.size());
  }

 private:
  enum class Case { None, Upper, Lower };

  // The searched text's span of p's group in this match; false when it took no part.
  static bool GroupSpan(const WrittenPiece& p, const EngineRegion& region, std::size_t start, std::size_t end,
                        std::size_t* from, std::size_t* to) {
    if (p.groups.size() == 1 && p.groups[0] == 0) {
      *from = start;
      *to = end;
      return true;
    }
    for (auto g = p.groups.rbegin(); g != p.groups.rend(); ++g)
      if (region.Took(*g)) {
        *from = region.Start(*g);
        *to = region.End(*g);
        return true;
      }
    return false;
  }

  // One character of the replacement, whose own bytes are original[0, n)
  // (none for the template's text): written as they are when no case mark
  // changes it, else in its new case (or as it was, when the encoding has
  // no code for that).
  void Character(char32_t c, const char* original, std::size_t n) {
    const Case apply = next_ != Case::None ? next_ : mode_;
    next_ = Case::None;
    const char32_t converted = apply == Case::Upper ? ToUpperCase(c) : apply == Case::Lower ? ToLowerCase(c) : c;
    if (converted != c && AppendWritten(kind_, converted, out_)) return;
    if (original) {
      out_.append(original, n);
    } else {
      AppendWritten(kind_, c, out_);  // the template's text was checked at compile
    }
  }

  void CopyConverted(std::size_t from, std::size_t to) {
    const unsigned char* const begin = reinterpret_cast<const unsigned char*>(bytes_);
    std::size_t a = text_.OriginalOffset(from);
    const std::size_t b = text_.OriginalOffset(to);
    const unsigned char* const end = begin + b;
    while (a < b) {
      char32_t c;
      const std::size_t n = NextCharacter(kind_, begin + a, end, c);
      Character(c, bytes_ + a, n);
      a += n;
    }
  }

  const PatternKind& kind_;
  const char* bytes_;
  const SearchedText& text_;
  std::string out_;
  Case mode_ = Case::None, next_ = Case::None;
};

// The words a record of one match of pair takes: its start and end, its
// pair when there are several, its groups' starts and ends when its
// replacement copies some.
std::size_t RecordWords(const PatternSet::Compiled& pair, bool severalPairs) {
  return 2 + (severalPairs ? 1 : 0) + (pair.usesGroups ? 2 * (static_cast<std::size_t>(pair.groupCount) + 1) : 0);
}

}  // namespace

SearchResult PatternSet::Rewrite(const char* text, std::size_t size, Emit emit, std::size_t* counts,
                                 WorkStop* stop) const {
  SearchResult result;
  if (pairs_.empty()) {
    if (size > 0) emit(text, size);
    return result;
  }
  const SearchedText searched(text, size, kind_);
  // The matches, kept until the whole text is searched (RecordWords).
  const bool several = pairs_.size() > 1;
  std::vector<RecordWord> record;
  const std::size_t recordBound = std::max(kRecordFloor, size / 4) / sizeof(RecordWord);
  bool recordFull = searched.Size() >= kNoPlace;
  {
    Scan scan(pairs_, searched, stop);
    ScanMatch m;
    bool found;
    for (;;) {
      result.outcome = scan.Next(&m, &found);
      if (result.outcome != SearchOutcome::Done) return {result.outcome, 0};
      if (!found) break;
      ++result.matches;
      if (recordFull) continue;
      const Compiled& pair = *pairs_[m.pair];
      if (record.size() + RecordWords(pair, several) > recordBound) {
        recordFull = true;
        std::vector<RecordWord>().swap(record);
        continue;
      }
      record.push_back(static_cast<RecordWord>(m.start));
      record.push_back(static_cast<RecordWord>(m.end));
      if (several) record.push_back(static_cast<RecordWord>(m.pair));
      if (pair.usesGroups)
        for (int g = 0; g <= pair.groupCount; ++g) {
          record.push_back(m.region->Took(g) ? static_cast<RecordWord>(m.region->Start(g)) : kNoPlace);
          record.push_back(m.region->Took(g) ? static_cast<RecordWord>(m.region->End(g)) : kNoPlace);
        }
    }
  }
  Expansion expansion(kind_, text, searched);
  std::vector<std::size_t> made(pairs_.size());
  std::size_t copied = 0;  // the text's bytes handed on so far
  auto piece = [&](const char* p, std::size_t n) {
    if (n > 0) emit(p, n);
  };
  auto replace = [&](std::size_t start, std::size_t end, std::size_t pairIndex, const EngineRegion& region) {
    const std::size_t a = searched.OriginalOffset(start);
    if (a > copied) emit(text + copied, a - copied);
    expansion.Write(*pairs_[pairIndex], region, start, end, piece);
    copied = searched.OriginalOffset(end);
    ++made[pairIndex];
  };
  if (!recordFull) {
    EngineRegion kept;
    for (std::size_t i = 0; i < record.size();) {
      const std::size_t start = record[i], end = record[i + 1];
      const std::size_t pairIndex = several ? record[i + 2] : 0;
      i += several ? 3 : 2;
      const Compiled& pair = *pairs_[pairIndex];
      if (pair.usesGroups) {
        std::size_t* spans = kept.Resize(pair.groupCount + 1);
        for (int k = 0; k < 2 * (pair.groupCount + 1); ++k, ++i)
          spans[k] = record[i] == kNoPlace ? EngineRegion::kNone : record[i];
      }
      replace(start, end, pairIndex, kept);
    }
  } else {
    // The same search again, which the first showed to be within its
    // budget: without the stop, so that once a piece is handed on the
    // rewrite always ends.
    Scan scan(pairs_, searched, nullptr);
    ScanMatch m;
    bool found;
    while (scan.Next(&m, &found) == SearchOutcome::Done && found) replace(m.start, m.end, m.pair, *m.region);
  }
  if (size > copied) emit(text + copied, size - copied);
  if (counts)
    for (std::size_t i = 0; i < made.size(); ++i) counts[i] += made[i];
  return result;
}

SearchResult PatternSet::ForEachMatch(const char* text, std::size_t size, OnMatch onMatch, WorkStop* stop) const {
  SearchResult result;
  if (pairs_.empty()) return result;
  const SearchedText searched(text, size, kind_);
  Scan scan(pairs_, searched, stop);
  ScanMatch m;
  bool found;
  for (;;) {
    result.outcome = scan.Next(&m, &found);
    if (result.outcome != SearchOutcome::Done || !found) return result;
    ++result.matches;
    const std::size_t a = searched.OriginalOffset(m.start), b = searched.OriginalOffset(m.end);
    if (!onMatch(a, b - a, m.pair)) return result;
  }
}

SearchResult PatternSet::FirstMatch(const char* text, std::size_t size, std::size_t* start, std::size_t* length,
                                    WorkStop* stop) const {
  return ForEachMatch(
      text, size,
      [&](std::size_t s, std::size_t n, std::size_t) {
        *start = s;
        *length = n;
        return false;
      },
      stop);
}
