// The needles of a list search (ListSearch.h) that have several forms
// (NeedleForms): the length of a match of one whose forms differ in length,
// and, for one with too many forms to be listed in the search's automaton,
// whether it matches at a start.
//
// A needle of many forms is found in two steps. Its keys, every way to write
// its first places (at most kMostKeys forms of at most kKeyBytes), stand in
// the automaton as needles do; where one begins, the needle is settled here,
// a character at a time: a character of the text matches a place when it is
// one of the place's ways.
//
// Characters are those of the list's rule (CharacterRule.h: a lead byte and
// the byte after it, a byte, a pair of bytes), except that a way of two of
// them that some needle has (CR LF, a line end that is also written LF) is
// one character wherever it stands at a character's start. A needle whose
// places are characters so, each place's ways none of another place's but
// all of them or none, is regular: it is settled as Knuth and Morris and
// Pratt match a string, over characters, a place equal to another when
// their ways are the same; a walk keeps a cursor per needle over the
// characters it has read, and asked about starts in order, never reads a
// character twice (a start that the cursor's reading steps over, inside a
// character, as after a match that ended inside one, begins a new reading).
// Any other needle (a lone lead byte before a line end) is compared byte by
// byte at each start asked.
//
// The starts asked must be character starts of the walk's text; a match of
// a needle at a start is its form there, whatever the walk does around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/CharacterRule.h"
#include "engine/NeedleForms.h"

class FormedNeedles {
 public:
  static constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);
  static constexpr std::size_t kMostKeys = 16;
  static constexpr std::size_t kKeyBytes = 32;

  FormedNeedles() = default;
  // For the needles of one list (each added later, or not): the rule of its
  // characters, and the way of two characters they have, if any, that is
  // taken as one (the first met; a needle with another is not regular).
  FormedNeedles(CharacterStarts starts, const std::vector<NeedleForms>& needles);

  // Adds the needle of index needle, written as forms (with choices), and
  // returns its entry. keyed: found by its keys and settled here; else its
  // forms are listed in the automaton and only the lengths of its matches
  // are asked.
  std::uint32_t Add(const NeedleForms& forms, std::uint32_t needle, bool keyed);

  std::uint32_t NeedleOf(std::uint32_t entry) const { return entries_[entry].needle; }
  std::size_t LongestOf(std::uint32_t entry) const { return entries_[entry].longest; }

  // Calls onKey(const std::string&) with each key of a keyed entry.
  template <class OnKey>
  void ForEachKey(std::uint32_t entry, OnKey&& onKey) const;

  // The length of entry's match at hit (one found by the search).
  std::size_t LengthAt(const char* hit, std::uint32_t entry) const;

  // What a walk keeps between the starts it asks about.
  class Cursors {
    friend class FormedNeedles;
    struct Cursor {
      std::size_t align = 0;  // the start of the longest alignment still possible
      std::size_t read = 0;   // the end of the characters of it matched so far
      std::size_t mark = 0;   // a character start of this reading, at or before the starts still to be asked
      std::uint32_t matched = 0;  // characters of the needle matched from align
      bool reading = false;
    };
    std::vector<Cursor> of_;  // by entry, made at the first question
  };

  // The length of keyed entry's match at text[start, length), start a
  // character start of the walk, or kNoMatch. A walk asks each entry about
  // its starts in order (a start again, or a later one).
  std::size_t MatchAt(Cursors& cursors, std::uint32_t entry, const char* text, std::size_t length,
                      std::size_t start) const;

  // True when entry begins with the way of two characters and its second
  // character alone (CR LF or LF), and text[start, length) begins with that
  // second character right after the first (the LF of a CR LF): then
  // *joinedAt is where the pair begins. Where a walk took that place as a
  // start with no match, the entry cannot match at start either (its form
  // there is its form a character earlier, less the CR).
  bool InsideJoined(const char* text, std::size_t length, std::size_t start, std::size_t* joinedAt) const;
  bool BeginsWithJoined(std::uint32_t entry) const { return entries_[entry].beginsJoined; }

  bool Empty() const { return entries_.empty(); }
  std::size_t MemoryBytes() const;

 private:
  // A place of an entry: a character (or, in a needle not regular, a byte)
  // written one way, its bytes and length packed (shapes of more than two
  // bytes go to ways_), or kWaysBit and its ways in ways_.
  static constexpr std::uint32_t kWaysBit = 0x80000000u;
  struct Ways {
    std::uint8_t count = 0;
    std::uint8_t length[NeedleForms::kMostWays] = {};
    std::uint32_t value[NeedleForms::kMostWays] = {};  // the way's bytes, packed
  };
  struct Entry {
    std::uint32_t needle = 0;
    std::uint32_t first = 0, count = 0;  // its places: shape_[first, first + count)
    std::uint32_t keyPlaces = 0;         // its keys are the forms of its first keyPlaces places
    std::uint32_t border = 0;            // a regular keyed one's border_ from here, count of them
    int lastByte = -1;                   // a regular one ending in half a character: that byte
    bool regular = false, keyed = false, beginsJoined = false;
    std::size_t longest = 0;
  };

  // The bytes at p, n of them (1 to 4), as one number.
  static std::uint32_t Pack(const char* p, std::size_t n);
  // The length of the character at p, of the bytes [p, end) left: a lead
  // byte's, a pair's or the joined way's when they fit, else 1.
  std::size_t CharLength(const char* p, const char* end) const;
  // The character the rule would have at p, whole: its length, which may be past end.
  std::size_t CharWants(const char* p, const char* end) const;
  // Whether a character of len bytes, packed value, is a place of shape.
  bool Fits(std::uint32_t shape, std::size_t len, std::uint32_t value) const;
  // The length of the way of shape that text[at, end) begins with, or 0.
  std::size_t WayAt(std::uint32_t shape, const char* at, const char* end) const;
  std::uint32_t ShapeOf(const char* bytes, std::size_t n);
  std::uint32_t ShapeOf(const NeedleForms::Choice& choice);
  // The places of forms as characters (false when it is not regular, with
  // shape_ as it was), the ids of their sets of ways in *ids.
  bool AddCharacters(const NeedleForms& forms, Entry& e, std::vector<std::uint32_t>* ids);
  void AddBytes(const NeedleForms& forms, Entry& e);
  // An entry not regular, compared at start byte by byte.
  std::size_t Compare(const Entry& e, const char* text, std::size_t length, std::size_t start) const;

  CharacterStarts starts_ = CharacterStarts::ShiftJis;
  std::string joined_, joinedTail_;  // CR LF, and LF: a way of two characters, and its second alone
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> shape_;
  std::vector<std::uint32_t> border_;  // border_[b + i]: the longest border of an entry's first i + 1 places
  std::vector<Ways> ways_;
  std::unordered_map<std::string, std::uint32_t> waysIndex_;  // each of ways_ by its bytes
};

template <class OnKey>
void FormedNeedles::ForEachKey(std::uint32_t entry, OnKey&& onKey) const {
  const Entry& e = entries_[entry];
  std::vector<std::uint8_t> pick(e.keyPlaces, 0);
  std::string key;
  for (;;) {
    key.clear();
    for (std::uint32_t k = 0; k < e.keyPlaces; ++k) {
      const std::uint32_t shape = shape_[e.first + k];
      std::size_t n;
      std::uint32_t value;
      if (shape & kWaysBit) {
        const Ways& w = ways_[shape & ~kWaysBit];
        n = w.length[pick[k]];
        value = w.value[pick[k]];
      } else {
        n = shape >> 16;
        value = shape & 0xFFFFu;
      }
      for (std::size_t b = 0; b < n; ++b) key += static_cast<char>(value >> (8 * b) & 0xFF);
    }
    onKey(static_cast<const std::string&>(key));
    std::uint32_t k = e.keyPlaces;
    while (k > 0) {
      const std::uint32_t shape = shape_[e.first + k - 1];
      const std::uint8_t count = shape & kWaysBit ? ways_[shape & ~kWaysBit].count : 1;
      if (++pick[k - 1] < count) break;
      pick[--k] = 0;
    }
    if (k == 0) return;
  }
}
