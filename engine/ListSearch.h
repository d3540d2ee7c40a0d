// A prepared search for many needles at once (the searches of a list of
// pairs), with the double-byte rule of CharacterRule.h, in one pass over the
// text whatever the needles.
//
// The matches it hands out are those of this walk: from the text's start
// (taken as a character start), at each character start the needles that
// match there are candidates; the leftmost candidate wins, and among those at
// the same place the longest needle, then the earlier one (the lower index);
// the walk goes on right after the match, where character starts are counted
// afresh, so no match overlaps another. With one needle these are the
// matches of DbcsSearcher::ForEachMatch. An empty needle never matches.
//
// An Aho-Corasick automaton over bytes reads every byte once. A needle
// found ending at a byte is held, by its start, as a candidate; a start is
// settled once no needle in reach can still begin there or before (the
// automaton's current depth says so), and the leftmost settled candidate at a
// character start is the match. Character starts are checked on candidates
// only, looking back over a run of lead bytes no further than the last known
// start, so each byte is looked back over at most once.
//
// Cost: each text byte costs one transition, plus, for each needle that ends
// there, one look at the pending starts; that is linear in the text times the
// number of needles that end one another at one place ("a", "aa", "aaa"),
// which is one for most lists. Memory: the states nearest the root (the
// busiest) hold a full row of 256 transitions, up to kDenseBudgetBytes; the
// deeper ones hold only their own edges and fall back along failure links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CharacterRule.h"

class ListSearcher {
 public:
  // needles[i] is the needle of index i; empty ones are left out, and of
  // needles with the same bytes only the first is ever matched.
  // starts: where a match may begin (see CharacterRule.h).
  explicit ListSearcher(const std::vector<std::string>& needles,
                        CharacterStarts starts = CharacterStarts::ShiftJis);

  // Calls onMatch(const char* hit, std::size_t needle) for each match of
  // text[0, length), in order, as the walk above finds them; the match is
  // NeedleLength(needle) bytes long. Any bytes, NUL included.
  template <class OnMatch>
  void ForEachMatch(const char* text, std::size_t length, OnMatch&& onMatch) const;

  std::size_t NeedleCount() const { return needleLength_.size(); }
  std::size_t NeedleLength(std::size_t needle) const { return needleLength_[needle]; }

  // Bytes held by the automaton's tables (for the benchmark's memory goal).
  std::size_t MemoryBytes() const;

  // Full rows are given to the states nearest the root while they fit here.
  static constexpr std::size_t kDenseBudgetBytes = 8u << 20;

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::uint32_t kOutputBit = 0x80000000u;  // set on a target that ends a needle

  // The target of state s on byte b, kOutputBit set when a needle ends there.
  std::uint32_t Next(std::uint32_t s, unsigned char b) const {
    while (s >= denseCount_) {
      const std::uint32_t first = edgeBegin_[s - denseCount_];
      const std::uint32_t last = edgeBegin_[s - denseCount_ + 1];
      for (std::uint32_t e = first; e < last; ++e)
        if (edgeByte_[e] == b) return edgeTarget_[e];
      s = fail_[s];
    }
    return dense_[static_cast<std::size_t>(s) * 256 + b];
  }

  // A candidate in hand: the longest needle seen so far that starts at start.
  struct Pending {
    std::size_t start = static_cast<std::size_t>(-1);  // -1: the slot is free
    std::uint32_t length = 0;
    std::uint32_t needle = 0;
  };

  std::uint32_t denseCount_ = 0;         // states 0 .. denseCount_-1 have full rows
  std::vector<std::uint32_t> dense_;     // denseCount_ rows of 256 targets
  std::vector<std::uint32_t> edgeBegin_;  // the other states' edges: [begin[i], begin[i+1])
  std::vector<unsigned char> edgeByte_;
  std::vector<std::uint32_t> edgeTarget_;  // with kOutputBit as in dense_
  std::vector<std::uint32_t> fail_;      // per state: the longest proper suffix that is a state
  std::vector<std::uint32_t> depth_;     // per state: its length
  std::vector<std::uint32_t> needleAt_;  // per state: the needle it is, or kNone
  std::vector<std::uint32_t> output_;    // per state: itself or the nearest suffix state that is a needle
  std::vector<std::size_t> needleLength_;
  std::size_t longest_ = 0;
  CharacterStarts starts_;
};

template <class OnMatch>
void ListSearcher::ForEachMatch(const char* text, std::size_t length, OnMatch&& onMatch) const {
  if (longest_ == 0 || length == 0) return;
  std::size_t slots = 1;
  while (slots <= longest_) slots <<= 1;
  // Candidates by start; the starts held lie within longest_ bytes of each other.
  std::vector<Pending> ring(slots);
  const std::size_t mask = slots - 1;
  std::size_t pending = 0;  // candidates held
  std::size_t base = 0;     // the end of the last match: no match starts before
  std::size_t known = 0;    // a character start counted from base, at or before cursor
  std::size_t cursor = 0;   // starts before it are settled
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);

  // Settles the starts before frontier, leftmost first; a candidate at a
  // character start is a match.
  auto settle = [&](std::size_t frontier) {
    while (cursor < frontier) {
      if (pending == 0) {
        cursor = frontier;
        return;
      }
      Pending& slot = ring[cursor & mask];
      if (slot.start == cursor) {
        slot.start = static_cast<std::size_t>(-1);
        --pending;
        if (StartsCharacter(starts_, text + known, text + cursor)) {
          const std::size_t end = cursor + slot.length;
          onMatch(text + cursor, static_cast<std::size_t>(slot.needle));
          // Candidates inside the match fall with it.
          for (std::size_t x = cursor + 1; x < end && pending > 0; ++x) {
            Pending& inside = ring[x & mask];
            if (inside.start == x) {
              inside.start = static_cast<std::size_t>(-1);
              --pending;
            }
          }
          base = known = cursor = end;
          continue;
        }
        known = cursor + 1;  // cursor is a second byte: the next byte starts a character
      }
      ++cursor;
    }
  };

  std::uint32_t state = 0;
  for (std::size_t p = 0; p < length; ++p) {
    const std::uint32_t target = Next(state, bytes[p]);
    state = target & ~kOutputBit;
    if ((target & kOutputBit) == 0 && pending == 0) continue;
    const std::size_t frontier = p + 1 - depth_[state];  // no later match starts before it
    if (pending == 0 && cursor < frontier) cursor = frontier;
    for (std::uint32_t t = output_[state]; t != kNone; t = output_[fail_[t]]) {
      const std::size_t start = p + 1 - depth_[t];
      if (start < base) continue;  // overlaps the last match
      Pending& slot = ring[start & mask];
      if (slot.start != start) {
        slot.start = start;
        ++pending;
      }
      // Found later than the needles held at this start, so longer.
      slot.length = depth_[t];
      slot.needle = needleAt_[t];
    }
    settle(frontier);
  }
  settle(length);
}
