// What a run applies: one pair, or a list of pairs, decoded once at the edge
// (the window's fields or list, the command line) and handed as this one
// value to the run, the preview, the diff and the changed lines.
//
// One pair is today's rewrite, LineReplacer over the single-needle search.
// A list is applied in one pass (ListSearcher: leftmost, then longest, then
// the earlier pair; no replacement is searched again), over the whole text,
// an LF in a search matching the text's LF across lines. Over the bytes of a
// file in text form the same list runs with each LF as CR LF, in searches
// and replacements, for the reasons LineReplacer.h gives for one pair (a
// search holding a CR never matches: the text has none).
//
// Strings are Shift-JIS (code page 932) bytes, escapes already decoded. The
// value is cheap to copy: its compiled searches are shared.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "replace/LineReplacer.h"
#include "engine/ListSearch.h"
#include "engine/ReplacePieces.h"

// One pair of a run, decoded.
struct ReplacePair {
  std::string search;
  std::string replacement;
};

inline bool operator==(const ReplacePair& a, const ReplacePair& b) {
  return a.search == b.search && a.replacement == b.replacement;
}

class Replacer {
 public:
  // The pair typed in the fields, escapes decoded (a NUL in a typed text ends it).
  static Replacer FromTyped(const std::string& typedSearch, const std::string& typedReplacement);

  // Pairs already decoded. One pair takes the single-pair path; none
  // replaces nothing. Empty searches never match.
  explicit Replacer(std::vector<ReplacePair> pairs);

  const std::vector<ReplacePair>& Pairs() const { return pairs_; }
  std::size_t PairCount() const { return pairs_.size(); }
  // More than one pair: the run goes through the list search.
  bool IsList() const { return list_ != nullptr; }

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
    if (!list_) return Count(single_->Rewrite(text, length, emit), counts);
    return ReplaceListPieces(list_->text, text, length, list_->replacements, emit, counts);
  }

  // The same over the bytes of a file in text form, handing out the new
  // file's bytes (see LineReplacer::RewriteFileBytes).
  template <class Emit>
  std::size_t RewriteFileBytes(const char* bytes, std::size_t size, Emit&& emit,
                               std::size_t* counts = nullptr) const {
    if (!list_) return Count(single_->RewriteFileBytes(bytes, size, emit), counts);
    return ReplaceListPieces(list_->file, bytes, size, list_->fileReplacements, emit, counts);
  }

  // Calls onMatch(const char* hit, std::size_t length) for each match that
  // Rewrite replaces, in order. Returns their number.
  template <class OnMatch>
  std::size_t ForEachMatch(const char* text, std::size_t length, OnMatch&& onMatch) const {
    if (!list_) {
      const std::size_t n = single_->SearchLength();
      return single_->ForEachMatch(text, length, [&](const char* hit) { onMatch(hit, n); });
    }
    std::size_t count = 0;
    list_->text.ForEachMatch(text, length, [&](const char* hit, std::size_t needle) {
      onMatch(hit, list_->text.NeedleLength(needle));
      ++count;
    });
    return count;
  }

  // The first match that RewriteFileBytes would replace, or null. One pair
  // stops at it; a list searches its whole bytes.
  const char* FirstFileBytesMatch(const char* bytes, std::size_t size) const {
    if (!list_) return single_->FirstFileBytesMatch(bytes, size);
    const char* first = nullptr;
    list_->file.ForEachMatch(bytes, size, [&first](const char* hit, std::size_t) {
      if (!first) first = hit;
    });
    return first;
  }

 private:
  // The compiled list: the search of the text and that of a file's bytes.
  struct Compiled {
    Compiled(const std::vector<std::string>& searches, const std::vector<std::string>& fileSearches)
        : text(searches), file(fileSearches) {}
    ListSearcher text;
    std::vector<std::string> replacements;
    ListSearcher file;
    std::vector<std::string> fileReplacements;
  };

  std::size_t Count(std::size_t n, std::size_t* counts) const {
    if (counts && !pairs_.empty()) counts[0] += n;
    return n;
  }

  std::vector<ReplacePair> pairs_;
  std::shared_ptr<const LineReplacer> single_;  // one pair (or none)
  std::shared_ptr<const Compiled> list_;        // more than one
  bool canMatch_ = false;
  bool differs_ = false;
};

// The rewritten text in memory, for tests, tools and the preview, by a
// Replacer or a LineReplacer. replacements, when not null, receives the
// number of replacements.
template <class AnyReplacer>
std::string RewriteText(const AnyReplacer& replacer, const char* text, std::size_t length,
                        std::size_t* replacements = nullptr) {
  std::string out;
  out.reserve(length);
  const std::size_t count =
      replacer.Rewrite(text, length, [&out](const char* p, std::size_t n) { out.append(p, n); });
  if (replacements) *replacements = count;
  return out;
}
