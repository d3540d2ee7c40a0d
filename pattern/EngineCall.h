// The regular-expression engine (Oniguruma) as the pattern set calls it,
// kept behind this header so that no other file includes the engine's own
// (which clashes with the C library's <regex.h>). Every pattern is UTF-8 in
// Perl's syntax with named groups, every group captured, ^ and $ at each
// line, and is searched over UTF-8 text (SearchedText.h) whose line end is
// an LF.
//
// The budget of a search (EngineSearch): one start place may take at most
// RetryLimit(size) backtracking steps, a number that grows with the text's
// size up to a bound that keeps a call of the engine within a fraction of a
// second, one call twice that over all its start places, and the
// backtracking stack a bounded depth. A call that runs out over many places
// is tried again over half as many, down to one character, and the calls
// after it take twice as many places each time one does not run out. A text
// on which one place runs out, on which calls ran out kMaxRunsOut times, or
// which took more than kMaxCarefulCalls calls over fewer places than the
// rest of the text, is too costly: the time spent on it is bounded by
// about kMaxRunsOut + kMaxCarefulCalls calls' budgets.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/ListSearch.h"
#include "pattern/PatternSet.h"
#include "textfile/WorkStop.h"

struct EngineRegex {
  std::shared_ptr<void> regex;  // the engine's compiled pattern
  // The texts every match begins with, when the pattern shows them
  // (LiteralPrefixes.h): each search skips to the first place where one
  // stands before the engine searches on from there.
  std::shared_ptr<const ListSearcher> prefixes;
};

struct EngineFault {
  std::size_t at = 0;  // in characters of the pattern
  std::string message;
};

// Compiles pattern (UTF-8). False, with *fault, when the engine refuses it
// (or it is no UTF-8): at is the first character of the pattern from which
// on every longer start of it fails the same way, i.e. where the fault was
// found.
bool CompileEngineRegex(const std::string& pattern, EngineRegex& regex, EngineFault* fault);
// The number of groups (named or not), 0 for none.
int GroupCount(const EngineRegex& regex);
// The numbers of the groups named name (several when the name repeats);
// empty when none is.
std::vector<int> GroupNumbersOfName(const EngineRegex& regex, const std::string& name);

// The places of a match's groups in the searched text.
class EngineRegion {
 public:
  bool Took(int group) const { return spans_[2 * group] != kNone; }
  std::size_t Start(int group) const { return spans_[2 * group]; }
  std::size_t End(int group) const { return spans_[2 * group + 1]; }
  // groups start/end pairs from spans, kNone for a group that took no part.
  void Assign(const std::size_t* spans, int groups) { spans_.assign(spans, spans + 2 * groups); }
  // Room for groups start/end pairs, to be written there.
  std::size_t* Resize(int groups) {
    spans_.resize(2 * static_cast<std::size_t>(groups));
    return spans_.data();
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

 private:
  std::vector<std::size_t> spans_;
};

struct EngineMatch {
  bool found = false;
  std::size_t start = 0, end = 0;
};

// The searches of one text, sharing its budget and its stop.
class EngineSearch {
 public:
  static constexpr int kMaxRunsOut = 16;
  static constexpr int kMaxCarefulCalls = 48;

  // text[0, size): UTF-8 (well-formed) that outlives this value.
  EngineSearch(const char* text, std::size_t size, WorkStop* stop);
  ~EngineSearch();
  EngineSearch(const EngineSearch&) = delete;
  EngineSearch& operator=(const EngineSearch&) = delete;

  // The backtracking steps one call may take over a text of size bytes.
  static unsigned long RetryLimit(std::size_t size);

  // The leftmost match of regex beginning at or after at (a character
  // start), into *match and (its groups) *region; with notEmpty, a match
  // beginning at at must not be empty. A match beginning at the text's end
  // is none when the text ends with an LF. Done (found or not), or why the
  // search could not finish.
  SearchOutcome Find(const EngineRegex& regex, std::size_t at, bool notEmpty, EngineRegion* region,
                     EngineMatch* match);

 private:
  const unsigned char* FirstPrefix(const ListSearcher& prefixes, const unsigned char* at) const;

  struct State;
  std::unique_ptr<State> state_;
};
