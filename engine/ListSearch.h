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
// Two walks give those matches. The first steps from character start to
// character start; a table by the next two bytes (256 KB) gives where the
// trie of the needles stands after them, or that no needle can begin there,
// and from there the trie is followed down for the longest needle (the rows
// mark the trie's own edges, so a step is one load). That is fast
// on real lists, but a list whose needles share long beginnings with the
// text ("a" beside "aaaa...aZ" in "aaaa...") makes each start read far. So
// the bytes the trie reads beyond the matches it finds are counted; past
// four times the bytes passed (plus a few needles' worth), the rest of the
// text goes to the second walk, the automaton, which reads each byte once.
//
// The automaton is Aho-Corasick over bytes. A needle found ending at a byte
// is held, by its start, as a candidate; a start is settled once no needle
// in reach can still begin there or before (the automaton's current depth
// says so), and the leftmost settled candidate at a character start is the
// match. Character starts are checked on candidates only, looking back over
// a run of lead bytes no further than the last known start, so each byte is
// looked back over at most once.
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
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/CharacterRule.h"

// Calls f(args...) and says whether a walk goes on: f's own answer when it
// returns bool (false stops the walk), else true.
template <class F, class... Args>
bool CallAndGoOn(F& f, Args&&... args) {
  if constexpr (std::is_same_v<std::invoke_result_t<F&, Args...>, bool>) {
    return f(std::forward<Args>(args)...);
  } else {
    f(std::forward<Args>(args)...);
    return true;
  }
}

class ListSearcher {
 public:
  // needles[i] is the needle of index i; empty ones are left out, and of
  // needles with the same bytes only the first is ever matched.
  // starts: where a match may begin (see CharacterRule.h).
  explicit ListSearcher(const std::vector<std::string>& needles,
                        CharacterStarts starts = CharacterStarts::ShiftJis);

  // Calls onMatch(const char* hit, std::size_t needle) for each match of
  // text[0, length), in order, as the walk above finds them; the match is
  // NeedleLength(needle) bytes long. Any bytes, NUL included. An onMatch
  // that returns bool stops the walk by returning false.
  template <class OnMatch>
  void ForEachMatch(const char* text, std::size_t length, OnMatch&& onMatch) const;

  // The same matches by the automaton alone, the walk ForEachMatch falls
  // back to (so that tests can hold both walks to the reference).
  template <class OnMatch>
  void ForEachMatchByAutomaton(const char* text, std::size_t length, OnMatch&& onMatch) const {
    if (longest_ > 0 && length > 0) WalkAutomaton(text, length, onMatch);
  }

  std::size_t NeedleCount() const { return needleLength_.size(); }
  std::size_t NeedleLength(std::size_t needle) const { return needleLength_[needle]; }

  // Bytes held by the automaton's tables (for the benchmark's memory goal).
  std::size_t MemoryBytes() const;

  // Full rows are given to the states nearest the root while they fit here.
  static constexpr std::size_t kDenseBudgetBytes = 8u << 20;

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::uint32_t kOutputBit = 0x80000000u;  // set on a target that ends a needle
  static constexpr std::uint32_t kChildBit = 0x40000000u;   // set in dense_ on a trie child
  static constexpr std::uint32_t kFlagBits = kOutputBit | kChildBit;

  // The target of state s on byte b, kOutputBit set when a needle ends there
  // (and kChildBit when it is s's child in the trie).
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

  // The trie's child of state s on byte b, or kNone.
  std::uint32_t Child(std::uint32_t s, unsigned char b) const {
    if (s < denseCount_) {
      const std::uint32_t t = dense_[static_cast<std::size_t>(s) * 256 + b];
      return (t & kChildBit) != 0 ? t & ~kFlagBits : kNone;
    }
    const std::uint32_t first = edgeBegin_[s - denseCount_];
    const std::uint32_t last = edgeBegin_[s - denseCount_ + 1];
    for (std::uint32_t e = first; e < last; ++e)
      if (edgeByte_[e] == b) return edgeTarget_[e] & ~kOutputBit;
    return kNone;
  }

  // Where the trie stands after the bytes b0 b1 at a start: the state of
  // b0 b1, kShortNeedleBit set when b0 alone is a needle too; or, without a
  // state b0 b1, the state of b0 when that is a needle (a one-byte needle);
  // else 0: no needle begins there.
  std::uint32_t StartState(unsigned char b0, unsigned char b1) const {
    return startState_[static_cast<unsigned>(b0) << 8 | b1];
  }
  static constexpr std::uint32_t kShortNeedleBit = 0x80000000u;

  // The walks of ForEachMatch; WalkAutomaton returns false when onMatch
  // stopped it.
  template <class OnMatch>
  bool WalkAutomaton(const char* text, std::size_t length, OnMatch& onMatch) const;

  // A candidate in hand: the longest needle seen so far that starts at start.
  struct Pending {
    std::size_t start = static_cast<std::size_t>(-1);  // -1: the slot is free
    std::uint32_t length = 0;
    std::uint32_t needle = 0;
  };

  std::uint32_t denseCount_ = 0;         // states 0 .. denseCount_-1 have full rows
  std::vector<std::uint32_t> dense_;     // denseCount_ rows of 256 targets, with kOutputBit and kChildBit
  std::vector<std::uint32_t> edgeBegin_;  // the other states' edges: [begin[i], begin[i+1])
  std::vector<unsigned char> edgeByte_;
  std::vector<std::uint32_t> edgeTarget_;  // with kOutputBit as in dense_
  std::vector<std::uint32_t> fail_;      // per state: the longest proper suffix that is a state
  std::vector<std::uint32_t> depth_;     // per state: its length
  std::vector<std::uint32_t> needleAt_;  // per state: the needle it is, or kNone
  std::vector<std::uint32_t> output_;    // per state: itself or the nearest suffix state that is a needle
  std::vector<std::size_t> needleLength_;
  std::size_t longest_ = 0;
  std::vector<std::uint32_t> startState_;  // 65536 entries, by StartState's b0 << 8 | b1
  CharacterStarts starts_;
  unsigned char step_[256];  // from a character start to the next, by its first byte
};

template <class OnMatch>
void ListSearcher::ForEachMatch(const char* text, std::size_t length, OnMatch&& onMatch) const {
  if (longest_ == 0 || length == 0) return;
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  const std::size_t slack = 4 * longest_ + 64;
  std::size_t unpaid = 0;  // bytes the trie read beyond the matches it found
  std::size_t p = 0;       // a character start
  while (p < length) {
    // The longest needle at p: down the trie as far as the text follows it,
    // the first two bytes at once.
    std::uint32_t s = 0, best = kNone;
    std::size_t read = 0;
    if (p + 1 < length) {
      const std::uint32_t entry = StartState(bytes[p], bytes[p + 1]);
      if (entry == 0) {
        p += step_[bytes[p]];
        continue;
      }
      s = entry & ~kShortNeedleBit;
      read = depth_[s];
      if (needleAt_[s] != kNone) best = s;
      else if (entry & kShortNeedleBit) best = Child(0, bytes[p]);
    }
    while (p + read < length) {
      const std::uint32_t child = Child(s, bytes[p + read]);
      if (child == kNone) break;
      s = child;
      ++read;
      if (needleAt_[s] != kNone) best = s;
    }
    if (best != kNone) {
      if (!CallAndGoOn(onMatch, text + p, static_cast<std::size_t>(needleAt_[best]))) return;
      unpaid += read - depth_[best];
      p += depth_[best];
    } else {
      unpaid += read;
      p += step_[bytes[p]];
    }
    if (unpaid > 4 * p + slack) {
      if (p < length) WalkAutomaton(text + p, length - p, onMatch);
      return;
    }
  }
}

template <class OnMatch>
bool ListSearcher::WalkAutomaton(const char* text, std::size_t length, OnMatch& onMatch) const {
  std::size_t slots = 1;
  while (slots <= longest_) slots <<= 1;
  // Candidates by start; the starts held lie within longest_ bytes of each other.
  std::vector<Pending> ring(slots);
  const std::size_t mask = slots - 1;
  std::size_t pending = 0;  // candidates held
  std::size_t base = 0;     // the end of the last match: no match starts before
  std::size_t known = 0;    // a character start counted from base, at or before cursor
  std::size_t cursor = 0;   // starts before it are settled
  bool stopped = false;     // onMatch asked to stop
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
          if (!CallAndGoOn(onMatch, text + cursor, static_cast<std::size_t>(slot.needle))) {
            stopped = true;
            return;
          }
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
    state = target & ~kFlagBits;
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
    if (stopped) return false;
  }
  settle(length);
  return !stopped;
}
