// A prepared double-byte-aware search for one needle, for callers that
// search many texts (the replace run searches every file with one searcher).
// Same rules as DbcsStrStr, over explicit lengths; any bytes, NUL included.
//
// Candidates come from a vectorised scan for two of the needle's bytes
// (ByteCandidates.h); the whole needle is confirmed, and a byte match is
// accepted only when it begins at a character start (IsCharStart). A
// rejected match begins on a second byte, so the byte after it is a
// character start: later look-backs stop there, and every byte is looked
// back over at most once.
//
// Linear time in the text plus the needle, whatever both hold: confirming a
// candidate costs up to m byte comparisons. A match pays for it with the m
// bytes it takes; while the work on candidates that fail stays within twice
// the bytes passed (plus a few needles' worth) the scan goes on; beyond, the
// rest of the text goes through the Knuth-Morris-Pratt automaton, which
// reads each byte once and resumes after a rejected match without reading
// any byte again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ByteCandidates.h"
#include "engine/CallAndGoOn.h"
#include "engine/CharacterRule.h"

// The plain search of Shift-JIS text (code page 932, CharacterRule.h), one
// searcher made for one call. A match may begin only at a character start,
// counted from the start of the text, so the 0x5C in 0x95 0x5C (表) is
// never a backslash; only the start of a match is bound to a character
// start: a needle ending in a lead byte can match the first byte of a
// two-byte character. Null pointers give null.

// First match of needle in the NUL-terminated text that begins at a
// character start, or null. An empty text has no match, even for an empty
// needle; an empty needle matches at the first byte of any non-empty text.
// Never reads past the NUL.
const char* DbcsStrStr(const char* text, const char* needle);
char* DbcsStrStr(char* text, const char* needle);

// The same over explicit lengths; text may hold any bytes, NUL included.
const char* DbcsFind(const char* text, std::size_t length, const char* needle,
                     std::size_t needleLength);

class DbcsSearcher {
 public:
  // starts: where a match may begin (Shift-JIS unless the text is UTF-8
  // or UTF-16); with EvenOffset the needle's length should be even.
  explicit DbcsSearcher(std::string needle, CharacterStarts starts = CharacterStarts::ShiftJis);

  // First match at a character start of text[0, length), counting character
  // starts from text[0]; null when there is none. An empty text has no match;
  // an empty needle matches at text[0] of a non-empty text.
  const char* Find(const char* text, std::size_t length) const {
    return Walk(text, length, [](const char*) { return true; });
  }

  // Calls onMatch(const char* hit) for every match in text[0, length),
  // leftmost first and without overlap: after a match the search goes on at
  // its end, where character starts are counted afresh (as a new Find from
  // there would). An onMatch that returns bool ends the walk by returning
  // false. Needs a non-empty needle.
  template <class OnMatch>
  void ForEachMatch(const char* text, std::size_t length, OnMatch&& onMatch) const {
    Walk(text, length, [&onMatch](const char* hit) { return !CallAndGoOn(onMatch, hit); });
  }

  const std::string& Needle() const { return needle_; }

 private:
  // The matches of text[0, length) in order, handed to onMatch(hit), which
  // returns true to stop there: returns that match, or null.
  template <class OnMatch>
  const char* Walk(const char* text, std::size_t length, OnMatch&& onMatch) const;

  // The first match at a character start (counted from base, a character
  // start at or before from) among the byte matches that begin at from or
  // later, by the automaton; null when there is none.
  const char* FindByAutomaton(const char* from, const char* end, const char* base) const;

  // True when c[0, m) is the needle. Up to 16 bytes are compared as two
  // overlapping words, without a library call.
  bool SameAsNeedle(const char* c) const {
    const std::size_t n = needle_.size();
    const char* b = needle_.data();
    if (n > 16) return std::memcmp(c, b, n) == 0;
    if (n >= 8) return Same<std::uint64_t>(c, b) && Same<std::uint64_t>(c + n - 8, b + n - 8);
    if (n >= 4) return Same<std::uint32_t>(c, b) && Same<std::uint32_t>(c + n - 4, b + n - 4);
    if (n >= 2) return Same<std::uint16_t>(c, b) && Same<std::uint16_t>(c + n - 2, b + n - 2);
    return *c == *b;
  }
  template <class Word>
  static bool Same(const char* a, const char* b) {
    Word x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
  }

  std::string needle_;
  CharacterStarts starts_;
  Probe probe_;  // the two bytes the candidate scan compares
  // border_[i]: length of the longest proper prefix of needle_[0, i] that is
  // also its suffix. Empty for needles of one or two bytes, whose
  // candidates are byte matches (both their bytes are compared).
  std::vector<std::size_t> border_;
};

template <class OnMatch>
const char* DbcsSearcher::Walk(const char* text, std::size_t length, OnMatch&& onMatch) const {
  if (length == 0) return nullptr;  // the end test comes before any comparison
  const std::size_t m = needle_.size();
  if (m == 0) return onMatch(text) ? text : nullptr;
  if (length < m) return nullptr;
  const char* const end = text + length;
  const char* base = text;    // a character start at or before every candidate to come
  const char* resume = text;  // the end of the last match: none begins before
  bool stopped = false;
  bool costly = false;        // confirming got too dear: the automaton goes on
  std::size_t work = 0;       // bytes spent confirming candidates that fail (m each, at most)
  const std::size_t allowance = 4 * m + 64;
  const char* at = nullptr;   // the candidate in hand when the walk stopped
  CandidateScan scan(text, end, probe_);
  const char* block;
  std::uint64_t bits;
  while (!stopped && !costly && scan.Next(block, bits)) {
    for (; bits != 0; bits &= bits - 1) {
      at = block + LowestBit(bits);
      if (at < resume) continue;  // inside the last match
      if (m <= 2 || SameAsNeedle(at)) {
        if (StartsCharacter(starts_, base, at)) {
          if (onMatch(at)) {
            stopped = true;
            break;
          }
          // Confirming it cost m, paid for by the m bytes it takes.
          resume = base = at + m;
          continue;
        }
        base = at + 1;  // at is a second byte
      }
      if (m <= 2) continue;  // a candidate is a byte match: nothing was confirmed
      work += m;
      if (work > 2 * static_cast<std::size_t>(at + 1 - text) + allowance) {
        costly = true;
        break;
      }
    }
  }
  if (stopped) return at;
  if (!costly) return nullptr;
  for (const char* from = resume > at ? resume : at + 1;
       const char* hit = FindByAutomaton(from, end, base);) {
    if (onMatch(hit)) return hit;
    from = base = hit + m;
  }
  return nullptr;
}
