// What the user asked a run to apply: one pair or a list of pairs, as typed,
// decoded once at the edge (RunPairs: the window's fields or list, the
// command line's arguments or --pairs) and handed as this one value to the
// run, the preview, the diff and the changed lines.
//
// A run meets files of several kinds (FileKind.h: encoding and line ends);
// for each it asks MatcherFor, which compiles the pairs for that kind the
// first time and hands back the same Matcher after (the copies of a PairSet
// share them). The pairs are held in code page 932 or as Unicode, as they
// came, and in the other, once a file of it asks, as far as they convert: Shift-JIS bytes that are
// no characters of code page 932 are searched in Shift-JIS files only, and
// a character code page 932 cannot hold never matches in them. Pair by
// pair: a search a file's encoding cannot hold can never match there, so
// its pair is left out for that file; a replacement it cannot hold leaves
// alone only a file where its pair matches (Matcher::Unwritable).
//
// One pair is today's single-needle rewrite; a list is applied in one pass
// (leftmost, then longest, then the earlier pair; no replacement searched
// again), an LF in a search matching the text's LF across lines.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "replace/FileKind.h"
#include "replace/Matcher.h"
#include "replace/ReplacePair.h"

class PairSet {
 public:
  // The pair typed in code page 932, escapes decoded by the double-byte
  // rule (a NUL in a typed text ends it).
  static PairSet FromTyped(const std::string& typedSearch, const std::string& typedReplacement);

  // The pair typed as UTF-8, escapes decoded on its characters.
  static PairSet FromTypedUnicode(const std::string& typedSearch, const std::string& typedReplacement);

  // Pairs already decoded, in code page 932. One pair takes the single-pair
  // path; none replaces nothing. Empty searches never match. Bytes that are
  // no characters of code page 932 are searched as they are in Shift-JIS
  // files, and refused for the others (see MatcherFor).
  explicit PairSet(const std::vector<ReplacePair>& cp932Pairs);

  // Pairs already decoded, in UTF-8 (well-formed).
  static PairSet FromUnicode(const std::vector<ReplacePair>& utf8Pairs);

  // Regular-expression pairs as typed, UTF-8: each search the engine's own
  // pattern text, each replacement in its notation (pattern/PatternSet.h,
  // ReplacementTemplate.h); nothing is decoded before them. They are
  // compiled once here, so that a bad one is refused before any file is
  // touched: see Refusal.
  static PairSet Patterns(const std::vector<ReplacePair>& utf8Pairs);
  bool IsPatterns() const;
  // Why the pairs cannot be run (a pattern the engine refuses, a
  // replacement naming a group its pattern lacks), or null.
  const PatternFault* Refusal() const;

  // The pairs compiled for a file of kind: null when its encoding can hold
  // none of the searches, *refused (when given) then naming the first
  // character of the first search that it cannot (U+FFFD: the pairs' bytes
  // are no text of code page 932). Safe to call from several threads.
  const Matcher* MatcherFor(FileKind kind, char32_t* refused = nullptr) const;

  // The pairs as typed, escapes decoded, to show them: code page 932
  // bytes, or UTF-8 when PairsAreUtf8.
  const std::vector<ReplacePair>& Pairs() const;
  bool PairsAreUtf8() const;
  std::size_t PairCount() const { return Pairs().size(); }

 private:
  struct Held;
  PairSet() = default;
  const Matcher* PatternsFor(FileKind kind, char32_t* refused) const;

  std::shared_ptr<Held> held_;
};
