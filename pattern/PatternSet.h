// Regular-expression pairs compiled for one kind of text (PatternKind.h):
// the rewrite, each match, and the first match of a text of that kind.
//
// What a pattern means, the same in every encoding: Perl's syntax with named
// groups (Oniguruma's ONIG_SYNTAX_PERL_NG, with \uHHHH beside \x{H...}),
// every group captured, matched on
// the text's code points (SearchedText.h): a range or a class is of Unicode
// code points, \x{3042} and \u3042 are code points, . is one character and
// never a line end unless (?s), \d \w \s \b are Unicode's (as Python's re
// on str), ^ and $ stand at each line's start and end, and \n matches one
// line end whatever its bytes. A match begins and ends only at a character
// start of the text's own bytes; every byte outside the matches, and a
// group's bytes copied into a replacement, are written as they were.
//
// The scan, as Perl and Python 3.7+ do it: each match is the leftmost from
// where the last one ended; after an empty match the next may begin at the
// same place only if it is not empty, else it begins a character later; a
// text that ends with a line end has no line after it, so no match begins
// at its very end ($ -> ; over two lines adds two). With several pairs, at
// each place the leftmost match of any pair is taken, the earlier pair's
// among those that begin at the same place (as an alternation of the
// patterns); each replacement's groups are its own pattern's.
//
// Cost: each search of the engine is given a budget of backtracking steps
// that grows with the text's size (to a bound that keeps one search within
// a fraction of a second); a text whose search runs out of it is "too
// costly", and nothing of it is taken as a match. A stop is asked between
// searches, so it is answered within a fraction of a second.
//
// A compiled set is immutable: several threads may search with it at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "pattern/FunctionRef.h"
#include "pattern/PatternKind.h"
#include "pattern/ReplacementTemplate.h"
#include "textfile/WorkStop.h"

// One pair as typed: both UTF-8, the pattern the engine's own text (nothing
// decoded before it), the replacement in ReplacementTemplate.h's notation.
struct PatternPair {
  std::string pattern;
  std::string replacement;
};

// Why a list of pairs does not compile, for a front end to word.
struct PatternFault {
  enum class Kind {
    BadPattern,      // the engine refuses the pattern: message says why (the engine's English)
    BadReplacement,  // the replacement's notation: templateFault
    NoSuchGroup,     // the replacement names a group its pattern lacks: group, or name
    NotWritable,     // the replacement holds character, which the kind's encoding cannot write
  };
  Kind kind = Kind::BadPattern;
  std::size_t pair = 0;  // which pair, from 0
  // Where the fault stands, in characters from 0: in the pattern for
  // BadPattern (the first character from which on the pattern cannot be
  // made whole), in the replacement for the others.
  std::size_t at = 0;
  std::string message;
  TemplateFault::Kind templateFault = TemplateFault::Kind::UnclosedBrace;
  int group = 0;       // NoSuchGroup by number
  std::string name;    // NoSuchGroup by name
  char32_t character = 0;
};

enum class SearchOutcome {
  Done,       // the whole text was searched
  Stopped,    // the stop said so: the text is to be left as it was
  TooCostly,  // the search ran out of its budget: the text is to be left as it was
};

struct SearchResult {
  SearchOutcome outcome = SearchOutcome::Done;
  std::size_t matches = 0;  // with Done: the matches (the replacements made)
};

class PatternSet {
 public:
  // Compiles pairs for kind. Null, with *fault (when given) saying why, when
  // some pair does not compile: the first fault, in the pairs' order. No
  // pairs compile to a set that never matches.
  static std::shared_ptr<const PatternSet> Compile(const std::vector<PatternPair>& pairs, const PatternKind& kind,
                                                   PatternFault* fault = nullptr);

  ~PatternSet();
  PatternSet(const PatternSet&) = delete;
  PatternSet& operator=(const PatternSet&) = delete;

  std::size_t PairCount() const { return pairs_.size(); }
  const PatternKind& Kind() const { return kind_; }

  using Emit = FunctionRef<void(const char*, std::size_t)>;
  // start and length in the text's bytes, pair from 0; false stops the walk.
  using OnMatch = FunctionRef<bool(std::size_t start, std::size_t length, std::size_t pair)>;

  // Hands text[0, size) with every match replaced to emit, in order: runs of
  // the text (pointers into it) and the replacements (empty pieces are not
  // handed on). With an outcome other than Done nothing at all was handed
  // on: the whole text is searched (the stop asked) before the first piece,
  // and once one is handed on the rewrite goes to its end. counts, when not
  // null, holds PairCount() elements and receives each pair's replacements
  // (added, with Done only).
  SearchResult Rewrite(const char* text, std::size_t size, Emit emit, std::size_t* counts = nullptr,
                       WorkStop* stop = nullptr) const;

  // Calls onMatch for each match that Rewrite replaces, in order, as it is
  // found; matches is the number of calls. With TooCostly or Stopped the
  // calls made are to be forgotten: the text is not one to change.
  SearchResult ForEachMatch(const char* text, std::size_t size, OnMatch onMatch, WorkStop* stop = nullptr) const;

  // The first match Rewrite would replace: matches is 1 with *start and
  // *length (in the text's bytes) set, or 0 when there is none.
  SearchResult FirstMatch(const char* text, std::size_t size, std::size_t* start, std::size_t* length,
                          WorkStop* stop = nullptr) const;

  struct Compiled;  // one pair's regular expression and replacement

 private:
  PatternSet() = default;

  PatternKind kind_;
  std::vector<std::unique_ptr<Compiled>> pairs_;
};
