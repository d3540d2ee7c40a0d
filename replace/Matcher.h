// What a run's pairs become for one kind of file (FileKind.h: its encoding
// and line ends), compiled once per kind a run meets (PairSet::MatcherFor)
// and used by everything that searches a file: the rewrite, the preview's
// changed lines, the diff, the undo's recipe.
//
// Three questions, each over the text (LF line ends) or over a file's bytes
// (where a CR LF stands for the text's LF, or, with kept line ends, where an
// LF of a search matches CR LF or LF):
//  - rewrite: the new bytes as pieces, with the replacements of each pair
//    counted (Rewrite, RewriteFileBytes);
//  - each match, in order (ForEachMatch);
//  - the first match (FirstFileBytesMatch), which settles whether a file
//    changes at all.
// One literal pair (LineReplacer: the single-needle search) and a literal
// list (LiteralList: every needle in one pass) are two of its forms; the
// methods are templates so that a rewrite's pieces reach their writer
// without a call through a pointer. The third, regular expressions
// (pattern/PatternSet.h), hands its pieces through one (FunctionRef), and
// can fail on a text (too costly) or be stopped in a long search: Survey
// asks that of the whole text, before anything is written; once a text has
// passed it, the other questions over the same text find the same matches.
//
// Pairs() are the pairs in the file's encoding, escapes decoded, each LF
// as the text's. The value is cheap to copy: what it compiled is shared.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/CallAndGoOn.h"
#include "engine/ListSearch.h"
#include "engine/ParallelListSearch.h"
#include "engine/ReplacePieces.h"
#include "pattern/PatternSet.h"
#include "replace/FileKind.h"
#include "replace/LineReplacer.h"
#include "replace/LiteralList.h"
#include "replace/ReplacePair.h"

class Matcher {
 public:
  // The needle of a pair's search, in the text and in the file's bytes.
  struct Needle {
    NeedleForms search, fileSearch;
  };

  // Compiles a literal pair or list: pairs in the file's encoding (for
  // Pairs()), a needle per pair, and each pair's replacement in file form.
  // One pair of one form takes the single-pair search; none matches
  // nothing.
  // unwritable, when not empty, holds per pair the first character of its
  // replacement that the file's encoding cannot hold (0: none).
  static std::shared_ptr<const Matcher> Literal(std::vector<ReplacePair> pairs, std::vector<Needle> needles,
                                                const std::vector<std::string>& fileReplacements,
                                                CharacterStarts starts, std::vector<char32_t> unwritable = {});

  // Regular-expression pairs: text the pattern set of a file's text (its
  // LF line ends), file that of its bytes (null: only the bytes are
  // searched, with kept line ends). pairs are the pairs as typed, to show.
  static std::shared_ptr<const Matcher> Patterns(std::vector<ReplacePair> pairs,
                                                 std::shared_ptr<const PatternSet> text,
                                                 std::shared_ptr<const PatternSet> file);

  const std::vector<ReplacePair>& Pairs() const { return pairs_; }
  std::size_t PairCount() const { return pairs_.size(); }
  // More than one pair, or a search of several forms: the list search.
  bool IsList() const { return list_ != nullptr; }
  // Regular expressions: a search that can fail (Survey).
  bool IsPatterns() const { return filePattern_ != nullptr; }
  // Replacements made may give back the text they matched, together or
  // alone (a list's "a" to "", "b" to "ab" in "ab"; a pattern's $0): only
  // the new text tells whether the text changed.
  bool MayGiveTheTextBack() const { return list_ != nullptr || filePattern_ != nullptr; }

  // The whole search of data[0, n) (the text, or with fileBytes a file's
  // bytes) before any of it is written: the new bytes to emit and the
  // replacements of each pair into counts (added), with Done; else nothing
  // handed on, and the text is one to leave as it was (too costly, or
  // stop said so). Always Done for literal pairs.
  SearchOutcome Survey(const char* data, std::size_t n, bool fileBytes, PatternSet::Emit emit,
                       std::size_t* counts, WorkStop* stop) const;

  // The first character of pair's replacement that this kind of file
  // cannot hold, or 0: a file where that pair matches must be left as it
  // is (its replacement stands empty here). Any when HasUnwritable.
  char32_t Unwritable(std::size_t pair) const { return unwritable_.empty() ? 0 : unwritable_[pair]; }
  bool HasUnwritable() const { return !unwritable_.empty(); }
  // The Unwritable character of the first pair with one that matches in
  // data[0, n) (the text, or with fileBytes a file's bytes), or 0: a search
  // only when HasUnwritable.
  char32_t UnwritableMatchIn(const char* data, std::size_t n, bool fileBytes) const;

  // False when no search can ever match: a rewrite only normalises line ends.
  bool CanMatch() const { return canMatch_; }

  // True when some pair's replacement differs from its search. With one
  // pair, a replacement made then always changes the text; with a list the
  // replacements may also cancel out, which only the new text tells.
  bool ReplacementDiffers() const { return differs_; }

  // Hands the rewritten text to emit(const char* p, std::size_t n) in order:
  // runs of the text and the replacements (empty pieces are not handed on).
  // counts, when not null, holds PairCount() elements and receives each
  // pair's replacements (added). Returns the number of replacements.
  template <class Emit>
  std::size_t Rewrite(const char* text, std::size_t length, Emit&& emit,
                      std::size_t* counts = nullptr) const {
    if (filePattern_) return PatternRewrite(*textPattern_, text, length, emit, counts);
    if (!list_) return Count(single_->Rewrite(text, length, emit), counts);
    return ReplaceListPieces(list_->text, text, length, list_->replacements, emit, counts);
  }

  // The same over the bytes of a file in text form (or any text file, with
  // kept line ends), handing out the new file's bytes (see
  // LineReplacer::RewriteFileBytes). started: a walk from StartFileBytesWalk
  // over the same bytes, all of them arrived, taken instead of a new search
  // (and used up).
  template <class Emit>
  std::size_t RewriteFileBytes(const char* bytes, std::size_t size, Emit&& emit,
                               std::size_t* counts = nullptr, ParallelListWalk* started = nullptr) const {
    if (filePattern_) return PatternRewrite(*filePattern_, bytes, size, emit, counts);
    if (!list_) return Count(single_->RewriteFileBytes(bytes, size, emit), counts);
    return ReplaceListPieces(list_->File(), bytes, size, list_->fileReplacements, emit, counts,
                             ParallelListWalk::Plan(), started);
  }

  // RewriteFileBytes on this thread alone, without counts: for a check of
  // a file's first bytes, where the threads of a large file's search would
  // search ahead in vain.
  template <class Emit>
  std::size_t RewriteFileBytesOnThisThread(const char* bytes, std::size_t size, Emit&& emit) const {
    if (filePattern_) return PatternRewrite(*filePattern_, bytes, size, emit, nullptr);
    if (!list_) return single_->RewriteFileBytes(bytes, size, emit);
    ParallelListWalk::Plan alone;
    alone.workers = 0;
    return ReplaceListPieces(list_->File(), bytes, size, list_->fileReplacements, emit, nullptr, alone);
  }

  // The longest search of a list over a file's bytes (0 for one pair): no
  // match is decided by more bytes from its start.
  std::size_t LongestFileSearch() const { return list_ ? list_->File().LongestNeedleLength() : 0; }

  // RewriteFileBytes's search of a list, begun over bytes[0, size) while
  // they are still coming in: the walk is told of them as they do
  // (ParallelListWalk::Arrived) and handed to RewriteFileBytes once they are
  // all in. Null for one pair, or for bytes too few to be worth the threads.
  std::unique_ptr<ParallelListWalk> StartFileBytesWalk(const char* bytes, std::size_t size) const;

  // Calls onMatch(const char* hit, std::size_t length) for each match that
  // Rewrite replaces, in order. Returns their number. An onMatch that
  // returns bool stops the walk by returning false (the match it was given
  // is counted).
  template <class OnMatch>
  std::size_t ForEachMatch(const char* text, std::size_t length, OnMatch&& onMatch) const {
    if (filePattern_) {
      auto each = [&](std::size_t start, std::size_t n, std::size_t) { return CallAndGoOn(onMatch, text + start, n); };
      return textPattern_->ForEachMatch(text, length, each).matches;
    }
    if (!list_) {
      const std::size_t n = single_->SearchLength();
      return single_->ForEachMatch(text, length, [&](const char* hit) { return CallAndGoOn(onMatch, hit, n); });
    }
    std::size_t count = 0;
    ForEachListMatch(list_->text, text, length, [&](const char* hit, std::size_t needle) {
      ++count;
      return CallAndGoOn(onMatch, hit, list_->text.MatchLength(hit, needle));
    });
    return count;
  }

  // The first match that RewriteFileBytes would replace, or null.
  const char* FirstFileBytesMatch(const char* bytes, std::size_t size) const {
    if (filePattern_) {
      std::size_t start = 0, n = 0;
      return filePattern_->FirstMatch(bytes, size, &start, &n).matches > 0 ? bytes + start : nullptr;
    }
    if (!list_) return single_->FirstFileBytesMatch(bytes, size);
    const char* first = nullptr;
    list_->File().ForEachMatch(bytes, size, [&first](const char* hit, std::size_t) {
      first = hit;
      return false;
    });
    return first;
  }

 private:
  Matcher() = default;

  std::size_t Count(std::size_t n, std::size_t* counts) const {
    if (counts && !pairs_.empty()) counts[0] += n;
    return n;
  }
  // A pattern set's rewrite of a text that passed Survey; an emit that
  // returns whether to go on is heard out (the pieces come once the whole
  // text is searched).
  template <class Emit>
  static std::size_t PatternRewrite(const PatternSet& set, const char* data, std::size_t n, Emit& emit,
                                    std::size_t* counts) {
    auto each = [&emit](const char* p, std::size_t k) { emit(p, k); };
    return set.Rewrite(data, n, each, counts).matches;
  }

  std::vector<ReplacePair> pairs_;
  std::shared_ptr<const LineReplacer> single_;  // one pair (or none)
  std::shared_ptr<const LiteralList> list_;     // more than one pair, or a search of several forms
  std::shared_ptr<const PatternSet> textPattern_, filePattern_;  // regular expressions
  std::vector<char32_t> unwritable_;  // empty: every replacement can be written
  bool canMatch_ = false;
  bool differs_ = false;
};

// The rewritten text in memory, for tests, tools and the preview, by a
// Matcher or a LineReplacer. replacements, when not null, receives the
// number of replacements.
template <class AnyMatcher>
std::string RewriteText(const AnyMatcher& matcher, const char* text, std::size_t length,
                        std::size_t* replacements = nullptr) {
  std::string out;
  out.reserve(length);
  const std::size_t count =
      matcher.Rewrite(text, length, [&out](const char* p, std::size_t n) { out.append(p, n); });
  if (replacements) *replacements = count;
  return out;
}
