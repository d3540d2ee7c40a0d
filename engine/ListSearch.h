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
// Two walks give those matches. The first takes the text 64 bytes at a
// time: each byte and the next give a bucket number (a table of 65,536
// entries, 0 where no needle begins so), the lead bytes come from SSE2
// compares, and the character starts from bit arithmetic on them; only the
// candidates that are character starts are looked at, lowest first, the
// starts counted again from a match's end when it is not one of them; the
// candidates inside a match are masked off by its end, so the walk takes a
// step per start and each step waits on the last one's match (two walks
// over two texts may take their steps in turns: ForEachMatchOfTwo). A
// bucket holds the needles that begin with those two bytes (and the
// one-byte needle of the first), longest first (then by index), each as its
// first eight bytes and a mask: one load of the text is compared with each
// in turn, a longer needle's rest with memcmp, and the first that matches
// is the longest. A bucket whose longer needles (three bytes or more) all
// begin with the shortest of them (a word and its longer forms) is a chain:
// that shortest one is tried first, and the byte after it in the text tells
// whether a longer one may be there at all (a set of the bytes that follow
// it in the others); most starts end there, the answer chosen without a
// branch. Any other bucket is split by the third byte into buckets that
// are mostly chains. A bucket of more than kMostInBucket needles is walked
// instead down the trie: a table by the next two bytes (256 KB) gives where
// the trie stands after them, and from there the trie is followed down for
// the longest needle (the rows mark the trie's own edges, so a step is one
// load). A start thus costs a bounded number of compares plus the bytes
// read beyond a needle's first eight, and a list whose needles share long
// beginnings with the text ("a" beside "aaaa...aZ" in "aaaa...") makes each
// start read far. So the bytes read beyond the matches found are counted;
// past four times the bytes passed (plus a few needles' worth), the rest of
// the text goes to the second walk, the automaton, which reads each byte
// once.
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
//
// A needle may have several forms (NeedleForms: a character of two codes, a
// line end written CR LF or LF): any of them matches as the needle, its
// length the form's (MatchLength). A needle of up to kMostListedForms forms,
// of kMostListedBytes together, has each form in the automaton; any other
// (of more forms, or longer) has only its keys there (FormedNeedles.h), and
// where a key begins, its bucket is walked down the trie and the needle is
// settled by FormedNeedles, its match a candidate as long as its form there.
// Both walks ask about the starts in order, so that settling costs each
// needle at most one reading of the text; time and memory stay linear in
// the needles however many forms they have, a few bytes per character for
// those settled so (the trie takes tens per byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ByteCandidates.h"
#include "engine/arch/Vectors.h"
#include "engine/CallAndGoOn.h"
#include "engine/CharacterRule.h"
#include "engine/FormedNeedles.h"
#include "engine/NeedleForms.h"

// A walk's step is inlined where it is taken: two walks' steps side by side
// in one loop, which a call would keep apart.
#if defined(__GNUC__) || defined(__clang__)
#define SOLMINA_ALWAYS_INLINE __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#define SOLMINA_ALWAYS_INLINE __forceinline
#else
#define SOLMINA_ALWAYS_INLINE inline
#endif

// A walk's onMatch of any type, called through a pointer: the walks of a
// list with needles of many forms are compiled once, in ListSearch.cpp,
// and the callers' own walks stay as they are without them.
class MatchSink {
 public:
  template <class OnMatch>
  explicit MatchSink(OnMatch& onMatch)
      : onMatch_(const_cast<void*>(static_cast<const void*>(&onMatch))),
        call_([](void* f, const char* hit, std::size_t needle) {
          return CallAndGoOn(*static_cast<OnMatch*>(f), hit, needle);
        }) {}
  bool operator()(const char* hit, std::size_t needle) const { return call_(onMatch_, hit, needle); }

 private:
  void* onMatch_;
  bool (*call_)(void*, const char*, std::size_t);
};

// What a walk over a list with needles of many forms keeps besides (none
// for the others, whose walks are as they were without such needles).
template <bool kFormed>
struct FormedWalkState {};
template <>
struct FormedWalkState<true> {
  FormedNeedles::Cursors cursors;
  std::size_t base = 0;  // the end of the last match: characters are counted from there
};

class ListSearcher {
 public:
  // needles[i] is the needle of index i; empty ones are left out, and of
  // needles with the same bytes only the first is ever matched.
  // starts: where a match may begin (see CharacterRule.h).
  explicit ListSearcher(const std::vector<std::string>& needles,
                        CharacterStarts starts = CharacterStarts::ShiftJis);
  // The same with needles of several forms (an empty one is left out).
  ListSearcher(const std::vector<NeedleForms>& needles, CharacterStarts starts);

  // A needle with at most this many forms, of at most kMostListedBytes
  // together, has each of them in the automaton; any other, its keys.
  static constexpr std::size_t kMostListedForms = 16;
  static constexpr std::size_t kMostListedBytes = 4096;

  // Calls onMatch(const char* hit, std::size_t needle) for each match of
  // text[0, length), in order, as the walk above finds them; the match is
  // MatchLength(hit, needle) bytes long. Any bytes, NUL included. An onMatch
  // that returns bool stops the walk by returning false.
  template <class OnMatch>
  void ForEachMatch(const char* text, std::size_t length, OnMatch&& onMatch) const;

  // The matches of two texts at once, each as ForEachMatch finds them:
  // onFirst's of first[0, firstLength), onSecond's of second[0,
  // secondLength), each in order (the two interleaved). One walk's next
  // start waits on the length of its last match; taken in turns, each
  // walk's work fills the other's wait.
  template <class OnFirst, class OnSecond>
  void ForEachMatchOfTwo(const char* first, std::size_t firstLength, OnFirst&& onFirst,
                         const char* second, std::size_t secondLength, OnSecond&& onSecond) const;

  // The same matches by the automaton alone, the walk ForEachMatch falls
  // back to (so that tests can hold both walks to the reference).
  template <class OnMatch>
  void ForEachMatchByAutomaton(const char* text, std::size_t length, OnMatch&& onMatch) const {
    if (longest_ == 0 || length == 0) return;
    if (keyBegin_.empty()) WalkAutomaton<false>(text, length, onMatch);
    else WalkAutomatonFormed(text, length, MatchSink(onMatch));
  }

  std::size_t NeedleCount() const { return needleLength_.size(); }
  // The length of needle's longest form (of every match, when its forms
  // are all as long).
  std::size_t NeedleLength(std::size_t needle) const {
    const std::size_t n = needleLength_[needle];
    return n < kVaries ? n : formed_.LongestOf(static_cast<std::uint32_t>(n - kVaries));
  }
  // The length of needle's match at hit, one that a walk handed out.
  std::size_t MatchLength(const char* hit, std::size_t needle) const {
    const std::size_t n = needleLength_[needle];
    return n < kVaries ? n : formed_.LengthAt(hit, static_cast<std::uint32_t>(n - kVaries));
  }
  // Whether needle's forms differ in length (MatchLength then reads its match).
  bool LengthVaries(std::size_t needle) const { return needleLength_[needle] >= kVaries; }
  // The longest needle's length: no match reads further from its start.
  std::size_t LongestNeedleLength() const { return longest_; }
  CharacterStarts Starts() const { return starts_; }

  // Bytes held by the automaton's tables (for the benchmark's memory goal).
  std::size_t MemoryBytes() const;

  // Full rows are given to the states nearest the root while they fit here.
  static constexpr std::size_t kDenseBudgetBytes = 8u << 20;

  // A bucket (the needles beginning with the same two bytes, and the
  // one-byte needle of the first) holds at most this many; a larger one is
  // walked down the trie.
  static constexpr std::size_t kMostInBucket = 24;
  static_assert(kMostInBucket < 256, "a bucket counts its needles in a byte");

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::uint32_t kOutputBit = 0x80000000u;  // set on a target that ends a needle
  static constexpr std::uint32_t kChildBit = 0x40000000u;   // set in dense_ on a trie child
  static constexpr std::uint32_t kFlagBits = kOutputBit | kChildBit;
  // In needleLength_: a needle whose forms differ in length, with its entry
  // in formed_ added.
  static constexpr std::size_t kVaries = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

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

  // A needle of a bucket: its first eight bytes (zeros after a shorter
  // one) and the mask of those it has, in the text's byte order; its bytes
  // past the eighth are tail_[rest, rest + length - 8).
  struct Entry {
    std::uint64_t word;
    std::uint64_t mask;
    std::uint32_t length;
    std::uint32_t needle;
    std::uint32_t rest;
  };
  // A bucket: the needles that begin with the same two bytes, and the
  // one-byte needle of the first; or, of such a bucket split by the third
  // byte, those of them with one third byte, and the needles of two bytes
  // or less. Its short needles (two bytes or less) all match wherever the
  // bucket is looked at: the longest of them is its fallback. Its long
  // needles (the others) are either
  //   a chain: each begins with the shortest of them, of at most eight
  //     bytes. word and length are that shortest one, and follow holds the
  //     bytes that come right after it in the others: where the text does
  //     not have it, the fallback is the longest needle there; where it has
  //     it and then a byte not in follow, it is. Without long needles, word
  //     never matches (length 0, word 1): the fallback is the longest; or
  //   not a chain, in a bucket split already: then word always matches
  //     (length 0, word 0) and follow holds every byte.
  // A bucket of two bytes whose long needles are not a chain is split
  // instead: its number is kSplitBit and the split's, n, and splits_[256 n
  // + byte] is the bucket of those with that third byte (never 0: a bucket
  // without needles stands for none), splitShort_[n] the one of its short
  // needles alone. A chain that does not settle it, and a bucket not a
  // chain, compare the needles in entries_[begin, begin + count), longest
  // first (then by index). A bucket fits in a cache line: the common case
  // (a chain settled by its word) reads nothing else.
  struct ByteSet {
    std::uint64_t bits[4];
    bool Has(unsigned char b) const { return (bits[b >> 6] >> (b & 63) & 1) != 0; }
    void Add(unsigned char b) { bits[b >> 6] |= std::uint64_t{1} << (b & 63); }
  };
  struct alignas(64) Bucket {
    std::uint64_t word = 1;              // a chain's shortest long needle's first bytes
    std::uint32_t needle = 0;            // that needle
    std::uint32_t begin = 0;             // in entries_
    std::uint32_t fallback = 0xFFFFFFFFu;  // the longest short needle, or kNone
    std::uint8_t length = 0;             // of word: 0 to 8 bytes
    std::uint8_t count = 0;              // entries
    std::uint8_t fallbackLength = 0;
    ByteSet follow{};
    std::uint64_t mask = 0;  // of word's bytes: HeadMask(length)
  };
  static_assert(sizeof(Bucket) == 64, "a bucket is one cache line");
  // The mask of a word of n bytes, by n.
  static std::uint64_t HeadMask(unsigned n) { return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1; }
  static constexpr std::uint16_t kTrieBucket = 0xFFFF;  // in bucketOf_: walk down the trie
  static constexpr std::uint16_t kSplitBit = 0x8000;    // in bucketOf_: a split, by its number

  // The two bytes at p as bucketOf_'s index.
  static unsigned KeyAt(const char* p) {
    std::uint16_t key;
    std::memcpy(&key, p, 2);
    return key;
  }

  // Bit i set when bytes[i] is a lead byte (by step_), of 64 bytes.
  std::uint64_t LeadsOf(const unsigned char* bytes) const;

  // The eight bytes at p, of which n (at least one) lie in the text: zeros
  // stand for those past its end.
  static std::uint64_t Load8(const char* p, std::size_t n) {
    std::uint64_t w = 0;
    if (n >= 8) std::memcpy(&w, p, 8);
    else std::memcpy(&w, p, n);
    return w;
  }

  // Bit i set: byte i of a window can begin a match, counting from the
  // start at origin (< 64); leads: as LeadsOf gives them.
  std::uint64_t StartsFrom(std::uint64_t leads, unsigned origin) const;

  // The longest needle at p, a start with a candidate there, or kNone for
  // none; *found receives its length, *read the bytes read in vain past the
  // first eight.
  // bucket: bucketOf_ of the two bytes at p (when p + 1 < length).
  std::uint32_t Longest(const char* text, std::size_t p, std::size_t length, std::uint16_t bucket,
                        std::uint32_t* found, std::size_t* read) const;
  // The same in a list with needles of many forms. cursors: the walk's;
  // base: a character start at or before p from which the walk counts.
  std::uint32_t LongestOfAll(const char* text, std::size_t p, std::size_t length, std::uint16_t bucket,
                             std::uint32_t* found, std::size_t* read, FormedNeedles::Cursors& cursors,
                             std::size_t base) const;
  // The longest needle at a start nine bytes or more from the text's end,
  // in most cases: true when *needle (kNone for none) and *found are it,
  // false when a longer needle may be there, or bucket is kTrieBucket.
  bool Settle(const char* at, std::uint16_t bucket, std::uint32_t* needle, std::uint32_t* found) const;
  // Longest for any start, near the text's end too, and the starts that
  // Settle leaves (out of line: its registers would weigh on every start).
  std::uint32_t LongestAnywhere(const char* text, std::size_t p, std::size_t length, std::uint16_t bucket,
                                std::uint32_t* found, std::size_t* read) const;
  // LongestAnywhere with the needles of many forms too (out of line as well).
  std::uint32_t LongestAnywhereOfAll(const char* text, std::size_t p, std::size_t length, std::uint16_t bucket,
                                     std::uint32_t* found, std::size_t* read, FormedNeedles::Cursors& cursors,
                                     std::size_t base) const;
  // Makes *needle and *found (kNone and any for none) the longest match at
  // p of them and of the needles of many forms whose keys begin there (the
  // earlier one of two as long), settled with cursors; base as for Longest.
  void LongestFormed(const char* text, std::size_t p, std::size_t length, std::size_t base,
                     FormedNeedles::Cursors& cursors, std::uint32_t* needle, std::uint32_t* found) const;
  // Whether trie state s is a key of needles of many forms.
  bool IsKey(std::uint32_t s) const { return !keyBegin_.empty() && keyBegin_[s] != keyBegin_[s + 1]; }

  // The longest needle at p by the trie (a bucket of kTrieBucket), or kNone
  // for none; *read receives the bytes the trie read.
  std::uint32_t LongestByTrie(const unsigned char* bytes, std::size_t p, std::size_t length,
                              std::size_t* read) const;

  // The strings the automaton holds as needles: each needle of one form,
  // and each form of a needle of a few, with the needle it is.
  struct Literals {
    std::vector<std::string> bytes;
    std::vector<std::uint32_t> needle;
  };
  // Fills the buckets of the first walk from the start table (made first)
  // and the literals; firsts: those matched (not repeating an earlier
  // one), in order; keys: those of the needles of many forms, whose
  // buckets are walked down the trie.
  void BuildBuckets(const Literals& literals, const std::vector<std::uint32_t>& firsts,
                    const std::vector<std::string>& keys);
  // Adds a bucket of members (literal indexes, longest first, then by
  // index; the short ones last) and returns its number (kSplitBit and the
  // split's when split), or kTrieBucket when no number is left. split:
  // whether one that is not a chain is split by the third byte (its
  // buckets are not split again).
  std::uint16_t AddBucket(const Literals& literals, const std::vector<std::uint32_t>& members, bool split);
  // The entry of a literal of needle index, its bytes past the eighth to be appended to tail_ next.
  Entry EntryOf(const std::string& bytes, std::uint32_t index) const;

  // The walks of ForEachMatch: the first (a start at a time); the
  // automaton, which returns false when onMatch stopped it. kFormed: the
  // list has needles of many forms (keyBegin_ is not empty).
  template <class OnMatch, bool kFormed>
  class Walk;
  template <bool kFormed, class OnMatch>
  bool WalkAutomaton(const char* text, std::size_t length, OnMatch& onMatch) const;
  // ForEachMatch, ForEachMatchOfTwo and ForEachMatchByAutomaton in a list
  // with needles of many forms.
  void WalkFormed(const char* text, std::size_t length, MatchSink onMatch) const;
  void WalkTwoFormed(const char* first, std::size_t firstLength, MatchSink onFirst, const char* second,
                     std::size_t secondLength, MatchSink onSecond) const;
  void WalkAutomatonFormed(const char* text, std::size_t length, MatchSink onMatch) const;

  // A candidate in hand: the longest needle seen so far that starts at
  // start (kNone: none yet, where only a key begins there).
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
  std::vector<std::uint32_t> output_;    // per state: itself or the nearest suffix state that is a needle or a key
  std::vector<std::size_t> needleLength_;  // or kVaries and its entry in formed_
  std::size_t longest_ = 0;
  std::size_t deepest_ = 0;  // the trie's deepest state: no candidate is decided by more bytes
  // The needles of many forms; the entries of formed_ whose key each state
  // is: keyEntries_[keyBegin_[s], keyBegin_[s + 1]) (empty without keys),
  // the longest key keyDepth_ bytes.
  FormedNeedles formed_;
  std::vector<std::uint32_t> keyBegin_, keyEntries_;
  std::size_t keyDepth_ = 0;
  std::vector<std::uint32_t> startState_;  // 65536 entries, by StartState's b0 << 8 | b1
  std::vector<std::uint16_t> bucketOf_;    // 65536 entries, by KeyAt: 0 (no needle), a bucket or kTrieBucket
  std::vector<Bucket> buckets_;           // numbered below kSplitBit
  // 256 buckets per split, by the third byte, after a first row of zeros
  // that the buckets not split look at in vain; and each split's bucket of
  // its short needles alone.
  std::vector<std::uint16_t> splits_, splitShort_;
  std::vector<Entry> entries_;
  std::string tail_;                        // the bytes of the needles past their eighth
  CharacterStarts starts_;
  unsigned char step_[256];  // from a character start to the next, by its first byte
};

// The first walk of ForEachMatch over text[0, length), a step at a time:
// Step until it says the walk is over. onMatch is called from Step, in
// order, as ForEachMatch calls it.
template <class OnMatch, bool kFormed>
class ListSearcher::Walk : private FormedWalkState<kFormed> {
 public:
  Walk(const ListSearcher& searcher, const char* text, std::size_t length, OnMatch& onMatch)
      : s_(searcher), text_(text), bytes_(reinterpret_cast<const unsigned char*>(text)), length_(length),
        slack_(4 * searcher.longest_ + 64), onMatch_(onMatch) {}

  // Takes the next start with a candidate (and hands on its match), or
  // the next window; false once the walk is over: the text's end, onMatch
  // stopped it, or its rest went to the automaton.
  SOLMINA_ALWAYS_INLINE bool Step() {
    if (at_ == 0) {
      if (p_ + kWindow + 8 > length_) return Tail();
      Fill();
      if (at_ == 0) {
        PassWindow();
        return true;
      }
    }
    const unsigned i = LowestBit(at_);
    p_ = q_ + i;
    if (!Take(bucket_[i])) return false;
    // The next candidate is worked out from the match's end, not guessed
    // at: the other walk's starts fill the wait (a guess past the inside of
    // a match failed for about every other match).
    const std::size_t origin = p_ - q_;
    if (origin >= kWindow) {
      at_ = 0;
      return true;
    }
    if ((starts_ >> origin & 1) == 0) starts_ = s_.StartsFrom(leads_, static_cast<unsigned>(origin));
    at_ = candidates_ & starts_ & (~std::uint64_t{0} << origin);
    if (at_ == 0) PassWindow();
    return true;
  }

 private:
  static constexpr std::size_t kWindow = 64;

  // The window of 64 bytes at p_, a start: the bucket of each byte and the
  // next, the lead bytes, and the candidates that are character starts.
  void Fill() {
    q_ = p_;
    const char* const w = text_ + q_;
    // Four at a step: the loads are independent, and the loop's own count
    // and branch were a third of this pass's instructions.
    for (unsigned i = 0; i < kWindow; i += 4) {
      bucket_[i] = s_.bucketOf_[KeyAt(w + i)];
      bucket_[i + 1] = s_.bucketOf_[KeyAt(w + i + 1)];
      bucket_[i + 2] = s_.bucketOf_[KeyAt(w + i + 2)];
      bucket_[i + 3] = s_.bucketOf_[KeyAt(w + i + 3)];
    }
    candidates_ = 0;
#ifdef SOLMINA_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (unsigned i = 0; i < kWindow; i += 16) {
      const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(bucket_ + i));
      const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(bucket_ + i + 8));
      const __m128i none = _mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero));
      candidates_ |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(none)) ^ 0xFFFFu) << i;
    }
#else
    for (unsigned i = 0; i < kWindow; ++i) candidates_ |= static_cast<std::uint64_t>(bucket_[i] != 0) << i;
#endif
    leads_ = s_.LeadsOf(bytes_ + q_);
    // Counted from any start, the starts after it are the same: they are
    // counted again only from a match's end that they do not hold.
    starts_ = s_.StartsFrom(leads_, 0);
    at_ = candidates_ & starts_;
  }

  // No candidate is left in the window: on to the first start at or after
  // its end (past a lead byte that starts the last character, one more).
  void PassWindow() { p_ = q_ + kWindow + ((starts_ & leads_) >> (kWindow - 1)); }

  // The last bytes, start by start, to the end.
  bool Tail() {
    while (p_ < length_) {
      std::uint16_t bucket = 0;
      if (p_ + 1 < length_) {
        bucket = s_.bucketOf_[KeyAt(text_ + p_)];
        if (bucket == 0) {
          p_ += s_.step_[bytes_[p_]];
          continue;
        }
      }
      if (!Take(bucket)) return false;
    }
    return false;
  }

  // Takes the longest needle at p_ (a start with a candidate there), hands
  // it on and moves p_ past it, or past p_'s character; false when onMatch
  // stopped the walk or the rest went to the automaton.
  SOLMINA_ALWAYS_INLINE bool Take(std::uint16_t bucket) {
    std::uint32_t found = 0;
    std::size_t read = 0;
    std::uint32_t needle;
    if constexpr (kFormed)
      needle = s_.LongestOfAll(text_, p_, length_, bucket, &found, &read, this->cursors, this->base);
    else
      needle = s_.Longest(text_, p_, length_, bucket, &found, &read);
    if (needle != kNone) {
      if (!CallAndGoOn(onMatch_, text_ + p_, static_cast<std::size_t>(needle))) return false;
      p_ += found;
      if constexpr (kFormed) this->base = p_;
    } else {
      p_ += s_.step_[bytes_[p_]];
    }
    if (read == 0) return true;
    unpaid_ += read;
    if (unpaid_ <= 4 * p_ + slack_) return true;
    if (p_ < length_) s_.template WalkAutomaton<kFormed>(text_ + p_, length_ - p_, onMatch_);
    return false;
  }

  const ListSearcher& s_;
  const char* const text_;
  const unsigned char* const bytes_;
  const std::size_t length_;
  const std::size_t slack_;
  OnMatch& onMatch_;
  std::size_t p_ = 0;       // a character start: where the walk stands when at_ is 0
  std::size_t unpaid_ = 0;  // bytes read beyond the matches found (past the first eight)
  std::size_t q_ = 0;       // the window's start
  std::uint64_t candidates_ = 0, leads_ = 0, starts_ = 0;
  std::uint64_t at_ = 0;  // the window's candidates not yet passed by
  alignas(16) std::uint16_t bucket_[kWindow] = {};  // filled by Fill before each window is read
};

template <class OnMatch>
void ListSearcher::ForEachMatch(const char* text, std::size_t length, OnMatch&& onMatch) const {
  if (longest_ == 0 || length == 0) return;
  if (!keyBegin_.empty()) return WalkFormed(text, length, MatchSink(onMatch));
  Walk<OnMatch, false> walk(*this, text, length, onMatch);
  while (walk.Step()) {
  }
}

template <class OnFirst, class OnSecond>
void ListSearcher::ForEachMatchOfTwo(const char* first, std::size_t firstLength, OnFirst&& onFirst,
                                     const char* second, std::size_t secondLength, OnSecond&& onSecond) const {
  if (longest_ == 0) return;
  if (!keyBegin_.empty())
    return WalkTwoFormed(first, firstLength, MatchSink(onFirst), second, secondLength, MatchSink(onSecond));
  Walk<OnFirst, false> a(*this, first, firstLength, onFirst);
  Walk<OnSecond, false> b(*this, second, secondLength, onSecond);
  bool goA = firstLength > 0, goB = secondLength > 0;
  while (goA && goB) {
    goA = a.Step();
    goB = b.Step();
  }
  while (goA) goA = a.Step();
  while (goB) goB = b.Step();
}

inline std::uint64_t ListSearcher::LeadsOf(const unsigned char* bytes) const {
  if (starts_ != CharacterStarts::ShiftJis) return starts_ == CharacterStarts::EvenOffset ? ~std::uint64_t{0} : 0;
  std::uint64_t leads = 0;
#ifdef SOLMINA_SSE2
  // With the top bit flipped, 0x81..0x9F and 0xE0..0xFC are the signed
  // ranges 0x01..0x1F and 0x60..0x7C.
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  for (unsigned i = 0; i < 64; i += 16) {
    const __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), flip);
    const __m128i first = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(0x00)), _mm_cmplt_epi8(x, _mm_set1_epi8(0x20)));
    const __m128i second = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(0x5F)), _mm_cmplt_epi8(x, _mm_set1_epi8(0x7D)));
    leads |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(first, second)))) << i;
  }
#else
  for (unsigned i = 0; i < 64; ++i) leads |= static_cast<std::uint64_t>(step_[bytes[i]] >> 1) << i;
#endif
  return leads;
}

inline std::uint64_t ListSearcher::StartsFrom(std::uint64_t leads, unsigned origin) const {
  constexpr std::uint64_t kEven = 0x5555555555555555ull, kOdd = ~kEven;
  const std::uint64_t from = ~std::uint64_t{0} << origin;
  if (starts_ == CharacterStarts::EveryByte) return from;
  if (starts_ == CharacterStarts::EvenOffset) return from & (origin & 1 ? kOdd : kEven);
  // In a run of lead bytes from a start r, the bytes at r + 1, r + 3, ...
  // (and the one after the run, when its length is odd) are second bytes.
  const std::uint64_t l = leads & from;
  const std::uint64_t runStarts = l & ~(l << 1);
  const std::uint64_t evenStarts = runStarts & kEven, oddStarts = runStarts & kOdd;
  // Adding a run's first bit carries to the bit after it: the runs' ends,
  // less their starts, are the runs (one running out of the window wraps to
  // its top bits).
  const std::uint64_t evenRuns = ((l + evenStarts) & ~l) - evenStarts;
  const std::uint64_t oddRuns = ((l + oddStarts) & ~l) - oddStarts;
  const std::uint64_t seconds = ((evenRuns << 1) & kOdd) | ((oddRuns << 1) & kEven);
  return from & ~seconds;
}

inline bool ListSearcher::Settle(const char* at, std::uint16_t bucket, std::uint32_t* needle,
                                 std::uint32_t* found) const {
  if (bucket == kTrieBucket) return false;
  // The bucket by the third byte (a bucket not split looks in the row of
  // zeros) and the answer are chosen without a branch.
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(at);
  const std::uint32_t row = (bucket & ~kSplitBit) & (0u - static_cast<std::uint32_t>(bucket >> 15));
  const std::uint32_t split = splits_[row * 256 + bytes[2]];
  const std::uint32_t unsplit = static_cast<std::uint32_t>(split != 0) - 1;  // all ones when split is 0
  const Bucket& b = buckets_[split | (bucket & unsplit)];
  const bool has = (Load8(at, 8) & b.mask) == b.word;
  const std::uint32_t pick = 0u - static_cast<std::uint32_t>(has);  // all ones when it has the word
  *needle = (b.needle & pick) | (b.fallback & ~pick);
  *found = (b.length & pick) | (b.fallbackLength & ~pick);
  return !has | !b.follow.Has(bytes[b.length]);
}

SOLMINA_ALWAYS_INLINE std::uint32_t ListSearcher::Longest(const char* text, std::size_t p, std::size_t length,
                                                          std::uint16_t bucket, std::uint32_t* found,
                                                          std::size_t* read) const {
  std::uint32_t needle = kNone;
  if (length - p > 8 && Settle(text + p, bucket, &needle, found)) {
    *read = 0;
    return needle;
  }
  return LongestAnywhere(text, p, length, bucket, found, read);
}

SOLMINA_ALWAYS_INLINE std::uint32_t ListSearcher::LongestOfAll(const char* text, std::size_t p, std::size_t length,
                                                               std::uint16_t bucket, std::uint32_t* found,
                                                               std::size_t* read, FormedNeedles::Cursors& cursors,
                                                               std::size_t base) const {
  // A key's bucket is the trie's: Settle leaves it to LongestAnywhereOfAll.
  std::uint32_t needle = kNone;
  if (length - p > 8 && Settle(text + p, bucket, &needle, found)) {
    *read = 0;
    return needle;
  }
  return LongestAnywhereOfAll(text, p, length, bucket, found, read, cursors, base);
}

inline std::uint32_t ListSearcher::LongestByTrie(const unsigned char* bytes, std::size_t p,
                                                 std::size_t length, std::size_t* read) const {
  // Down the trie as far as the text follows it, the first two bytes at once.
  const std::uint32_t entry = StartState(bytes[p], bytes[p + 1]);
  std::uint32_t s = entry & ~kShortNeedleBit, best = kNone;
  std::size_t depth = depth_[s];
  if (needleAt_[s] != kNone) best = s;
  else if (entry & kShortNeedleBit) best = Child(0, bytes[p]);
  while (p + depth < length) {
    const std::uint32_t child = Child(s, bytes[p + depth]);
    if (child == kNone) break;
    s = child;
    ++depth;
    if (needleAt_[s] != kNone) best = s;
  }
  *read = depth;
  return best;
}

template <bool kFormed, class OnMatch>
bool ListSearcher::WalkAutomaton(const char* text, std::size_t length, OnMatch& onMatch) const {
  std::size_t slots = 1;
  while (slots <= deepest_) slots <<= 1;
  // Candidates by start; the starts held lie within deepest_ bytes of each other.
  std::vector<Pending> ring(slots);
  const std::size_t mask = slots - 1;
  std::size_t pending = 0;  // candidates held
  std::size_t base = 0;     // the end of the last match: no match starts before
  std::size_t known = 0;    // a character start counted from base, at or before cursor
  std::size_t cursor = 0;   // starts before it are settled
  bool stopped = false;     // onMatch asked to stop
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  // With needles of many forms: the cursors, and by start whether a key begins there.
  struct Formed {
    FormedNeedles::Cursors cursors;
    std::vector<bool> keyed;
  };
  [[maybe_unused]] std::conditional_t<kFormed, Formed, FormedWalkState<false>> formed;
  if constexpr (kFormed) formed.keyed.assign(slots, false);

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
        std::uint32_t needle = slot.needle, found = slot.length;
        const bool starts = StartsCharacter(starts_, text + known, text + cursor);
        if constexpr (kFormed) {
          if (starts && formed.keyed[cursor & mask])
            LongestFormed(text, cursor, length, known, formed.cursors, &needle, &found);
        }
        if (starts && (!kFormed || needle != kNone)) {
          const std::size_t end = cursor + found;
          if (!CallAndGoOn(onMatch, text + cursor, static_cast<std::size_t>(needle))) {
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
        if (!starts) known = cursor + 1;  // cursor is a second byte: the next byte starts a character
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
        if constexpr (kFormed) {
          slot.needle = kNone;
          formed.keyed[start & mask] = false;
        }
      }
      // Found later than the needles held at this start, so longer.
      if constexpr (kFormed) {
        if (IsKey(t)) formed.keyed[start & mask] = true;
        if (needleAt_[t] == kNone) continue;
      }
      slot.length = depth_[t];
      slot.needle = needleAt_[t];
    }
    settle(frontier);
    if (stopped) return false;
  }
  settle(length);
  return !stopped;
}
