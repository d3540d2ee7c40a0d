// A needle of many forms as places over characters, its keys, and the
// cursors that settle it at the starts its keys give (FormedNeedles.h).
#include "engine/FormedNeedles.h"

#include <algorithm>
#include <cstring>

namespace {

// The rule's character at p, whole, without the joined way: a lead byte's
// two, a unit's two, or one.
std::size_t RuleWants(CharacterStarts starts, const char* p) {
  // The result may reach past the text, as with a lead byte that is its last byte; callers compare
  // it with what is left. Any rule other than the two named takes bytes in pairs.
  switch (starts) {
    case CharacterStarts::ShiftJis: return IsLeadByte(*p) ? 2 : 1;
    case CharacterStarts::EveryByte: return 1;
    default: return 2;
  }
}

// A way as one number: its length above its bytes.
std::uint64_t KeyOf(const char* p, std::size_t n) {
  // The length goes in first so that ways of different lengths never share a number, even with
  // zero bytes: LF gives 0x010A, CR LF gives 0x020D0A.
  std::uint64_t key = n;
  for (std::size_t i = 0; i < n; ++i) key = key << 8 | static_cast<unsigned char>(p[i]);
  return key;
}

// The sets of ways of a needle's places, numbered; false once a way falls
// in two different sets (the needle is then no string of characters with
// sets for letters).
class PlaceSets {
 public:
  bool Add(std::vector<std::uint64_t> keys, std::uint32_t* id) {
    std::sort(keys.begin(), keys.end());
    // One key decides the case. If it is new, the others must be new too; if it is known, the
    // others must carry the same number.
    const auto known = setOf_.find(keys[0]);
    if (known == setOf_.end()) {
      *id = static_cast<std::uint32_t>(sizes_.size());
      sizes_.push_back(keys.size());
      for (const std::uint64_t k : keys)
        if (!setOf_.emplace(k, *id).second) return false;
      return true;
    }
    *id = known->second;
    // Sets that merely overlap are refused: a place that is LF alone beside one that is CR LF or
    // LF would make "equal places" ambiguous, and the borders computed in Add rely on equality
    // being all or nothing.
    if (sizes_[*id] != keys.size()) return false;
    for (const std::uint64_t k : keys) {
      const auto it = setOf_.find(k);
      if (it == setOf_.end() || it->second != *id) return false;
    }
    return true;
  }

 private:
  std::unordered_map<std::uint64_t, std::uint32_t> setOf_;
  std::vector<std::size_t> sizes_;
};

}  // namespace

// Two passes over the choices. The first takes the first way longer than the rule's own character,
// such as CR LF, where the rule sees one byte at the CR. The second looks, in choices that hold
// this way, for a shorter way equal to its end, such as LF.
FormedNeedles::FormedNeedles(CharacterStarts starts, const std::vector<NeedleForms>& needles) : starts_(starts) {
  for (const NeedleForms& forms : needles)
    for (const NeedleForms::Choice& c : forms.Choices())
      for (std::size_t k = 0; k < c.count && joined_.empty(); ++k)
        if (RuleWants(starts, c.way[k]) < c.length[k]) joined_.assign(c.way[k], c.length[k]);
  if (joined_.empty()) return;
  for (const NeedleForms& forms : needles)
    for (const NeedleForms::Choice& c : forms.Choices()) {
      bool holds = false;
      for (std::size_t k = 0; k < c.count; ++k)
        holds = holds || joined_.compare(0, std::string::npos, c.way[k], c.length[k]) == 0;
      for (std::size_t k = 0; k < c.count && holds && joinedTail_.empty(); ++k)
        if (c.length[k] < joined_.size() &&
            joined_.compare(joined_.size() - c.length[k], c.length[k], c.way[k], c.length[k]) == 0)
          joinedTail_.assign(c.way[k], c.length[k]);
    }
}

std::uint32_t FormedNeedles::Pack(const char* p, std::size_t n) {
  std::uint32_t v = 0;
  // The first byte lands in the lowest eight bits, so CR LF packs to 0x0A0D; WayAt and ForEachKey
  // unpack in the same order. The cast to unsigned char keeps bytes from 0x80 up from spreading
  // sign bits over the others.
  for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

std::size_t FormedNeedles::CharWants(const char* p, const char* end) const {
  // The joined way is tried before the rule, which would otherwise stop after the CR. With only
  // the CR left before end, the rule decides.
  if (!joined_.empty() && static_cast<std::size_t>(end - p) >= joined_.size() &&
      std::memcmp(p, joined_.data(), joined_.size()) == 0)
    return joined_.size();
  return RuleWants(starts_, p);
}

std::size_t FormedNeedles::CharLength(const char* p, const char* end) const {
  const std::size_t n = CharWants(p, end);
  // A character cut off by the end counts as one byte, so a reader always advances and never
  // passes end.
  return n <= static_cast<std::size_t>(end - p) ? n : 1;
}

bool FormedNeedles::Fits(std::uint32_t shape, std::size_t len, std::uint32_t value) const {
  // A shape written one way holds its length above bit 16 and its bytes below: "a" is 0x00010061.
  // Comparing both keeps a byte apart from a pair with the same packed value.
  if ((shape & kWaysBit) == 0) return (shape >> 16) == len && (shape & 0xFFFFu) == value;
  const Ways& w = ways_[shape & ~kWaysBit];
  for (std::size_t k = 0; k < w.count; ++k)
    if (w.length[k] == len && w.value[k] == value) return true;
  return false;
}

std::size_t FormedNeedles::WayAt(std::uint32_t shape, const char* at, const char* end) const {
  const std::size_t left = static_cast<std::size_t>(end - at);
  if ((shape & kWaysBit) == 0) {
    const std::size_t n = shape >> 16;
    // The length is tested first, since Pack would read n bytes whether or not they are left.
    return n <= left && Pack(at, n) == (shape & 0xFFFFu) ? n : 0;
  }
  const Ways& w = ways_[shape & ~kWaysBit];
  for (std::size_t k = 0; k < w.count; ++k) {
    // Byte by byte: a way that is not the text's differs from it within
    // the text's own (no way begins another), so nothing past it is read.
    const std::size_t n = w.length[k];
    if (n > left) continue;
    std::size_t i = 0;
    while (i < n && static_cast<unsigned char>(at[i]) == (w.value[k] >> (8 * i) & 0xFF)) ++i;
    if (i == n) return n;
  }
  return 0;
}

std::uint32_t FormedNeedles::ShapeOf(const char* bytes, std::size_t n) {
  // Two bytes fit below the length, leaving kWaysBit clear. Anything longer is stored as a choice
  // of a single way.
  if (n <= 2) return static_cast<std::uint32_t>(n) << 16 | Pack(bytes, n);
  NeedleForms::Choice one;
  one.count = 1;
  one.length[0] = static_cast<std::uint8_t>(n);
  std::memcpy(one.way[0], bytes, n);
  return ShapeOf(one);
}

std::uint32_t FormedNeedles::ShapeOf(const NeedleForms::Choice& choice) {
  Ways w;
  w.count = choice.count;
  for (std::size_t k = 0; k < choice.count; ++k) {
    w.length[k] = choice.length[k];
    w.value[k] = Pack(choice.way[k], choice.length[k]);
  }
  // The same ways (every line end of a needle) are kept once.
  std::string key(1, static_cast<char>(w.count));
  for (std::size_t k = 0; k < w.count; ++k) {
    key += static_cast<char>(w.length[k]);
    key.append(reinterpret_cast<const char*>(&w.value[k]), sizeof w.value[k]);
  }
  // The index offered is the one the next push_back will fill, so a new key must always be
  // followed by that push, and a known one must return before it.
  const auto known = waysIndex_.emplace(std::move(key), static_cast<std::uint32_t>(ways_.size()));
  if (!known.second) return kWaysBit | known.first->second;
  ways_.push_back(w);
  return kWaysBit | static_cast<std::uint32_t>(ways_.size() - 1);
}

bool FormedNeedles::AddCharacters(const NeedleForms& forms, Entry& e, std::vector<std::uint32_t>* ids) {
  const std::string& t = forms.Typed();
  const std::vector<NeedleForms::Choice>& choices = forms.Choices();
  // On failure shape_ is cut back to this size, so that Add can lay the same needle out again as
  // bytes from the same first place. Entries made in ways_ stay and can be found again through
  // waysIndex_.
  const std::size_t before = shape_.size();
  PlaceSets sets;
  auto fail = [&] {
    shape_.resize(before);
    ids->clear();
    return false;
  };
  std::size_t pos = 0, c = 0;
  while (pos < t.size()) {
    std::uint32_t id;
    if (c < choices.size() && choices[c].at == pos) {
      const NeedleForms::Choice& ch = choices[c];
      std::vector<std::uint64_t> keys;
      for (std::size_t k = 0; k < ch.count; ++k) {
        // Each way must be exactly one character by itself. A lone lead byte fails (it wants two),
        // and so does a way of two characters other than joined_.
        if (CharWants(ch.way[k], ch.way[k] + ch.length[k]) != ch.length[k]) return fail();
        keys.push_back(KeyOf(ch.way[k], ch.length[k]));
      }
      if (!sets.Add(std::move(keys), &id)) return fail();
      shape_.push_back(ShapeOf(ch));
      ids->push_back(id);
      pos += ch.length[0];
      ++c;
      continue;
    }
    // Characters are read only up to the next choice, so a joined way is not recognised across its
    // beginning.
    const std::size_t limit = c < choices.size() ? choices[c].at : t.size();
    const std::size_t n = CharWants(t.data() + pos, t.data() + limit);
    if (pos + n > limit) {
      if (limit != t.size() || pos + 1 != t.size()) return fail();  // a character running into a choice
      // This byte gets no place, because in the text it may be the first half of a whole
      // character. With Shift-JIS, "a" followed by a lone 0x83 becomes one place and lastByte
      // 0x83.
      e.lastByte = static_cast<unsigned char>(t[pos]);                // half a character ends it
      break;
    }
    if (!sets.Add({KeyOf(t.data() + pos, n)}, &id)) return fail();
    shape_.push_back(ShapeOf(t.data() + pos, n));
    ids->push_back(id);
    pos += n;
  }
  return true;
}

void FormedNeedles::AddBytes(const NeedleForms& forms, Entry& e) {
  const std::string& t = forms.Typed();
  std::size_t pos = 0;
  for (const NeedleForms::Choice& ch : forms.Choices()) {
    for (; pos < ch.at; ++pos) shape_.push_back(ShapeOf(t.data() + pos, 1));
    shape_.push_back(ShapeOf(ch));
    pos += ch.length[0];
  }
  for (; pos < t.size(); ++pos) shape_.push_back(ShapeOf(t.data() + pos, 1));
  // The final byte already has its own place here; a lastByte as well would count it twice in
  // LengthAt.
  e.lastByte = -1;
}

std::uint32_t FormedNeedles::Add(const NeedleForms& forms, std::uint32_t needle, bool keyed) {
  Entry e;
  e.needle = needle;
  e.keyed = keyed;
  e.longest = forms.Longest();
  e.first = static_cast<std::uint32_t>(shape_.size());
  std::vector<std::uint32_t> ids;
  e.regular = AddCharacters(forms, e, &ids);
  if (!e.regular) AddBytes(forms, e);
  e.count = static_cast<std::uint32_t>(shape_.size() - e.first);
  auto waysOf = [this](std::uint32_t shape) -> const Ways* {
    return shape & kWaysBit ? &ways_[shape & ~kWaysBit] : nullptr;
  };
  if (keyed) {
    std::size_t count = 1, bytes = 0;
    while (e.keyPlaces < e.count) {
      const Ways* w = waysOf(shape_[e.first + e.keyPlaces]);
      const std::size_t n = w ? w->count : 1;
      const std::size_t longest = w ? *std::max_element(w->length, w->length + w->count)
                                    : shape_[e.first + e.keyPlaces] >> 16;
      // The first place is taken whatever its size, so that a needle with places gets a key that
      // is not empty. After that both limits hold: with two ways a place, four places give 16 keys
      // and a fifth would give 32.
      if (e.keyPlaces > 0 && (count * n > kMostKeys || bytes + longest > kKeyBytes)) break;
      count *= n;
      bytes += longest;
      ++e.keyPlaces;
    }
    if (e.regular && e.count > 0) {
      // Knuth-Morris-Pratt's borders over the places' sets.
      e.border = static_cast<std::uint32_t>(border_.size());
      border_.resize(border_.size() + e.count, 0);
      // Taken after the resize, which may move the array.
      std::uint32_t* b = border_.data() + e.border;
      // b[i] counts how many leading places reappear as the last ones up to i: for places a b a b
      // it is 0, 0, 1, 2.
      for (std::uint32_t i = 1, k = 0; i < e.count; ++i) {
        while (k > 0 && ids[i] != ids[k]) k = b[k - 1];
        if (ids[i] == ids[k]) ++k;
        b[i] = k;
      }
    }
  }
  if (!joinedTail_.empty() && e.count > 0) {
    const std::uint32_t shape = shape_[e.first];
    e.beginsJoined = Fits(shape, joined_.size(), Pack(joined_.data(), joined_.size())) &&
                     Fits(shape, joinedTail_.size(), Pack(joinedTail_.data(), joinedTail_.size()));
  }
  entries_.push_back(e);
  return static_cast<std::uint32_t>(entries_.size() - 1);
}

std::size_t FormedNeedles::LengthAt(const char* hit, std::uint32_t entry) const {
  const Entry& e = entries_[entry];
  const char* p = hit;
  // This bounds the longest form and may lie past the end of the text. That relies on hit being a
  // real match, whose bytes are all there.
  const char* const end = hit + e.longest;
  for (std::uint32_t k = 0; k < e.count; ++k) p += WayAt(shape_[e.first + k], p, end);
  return static_cast<std::size_t>(p - hit) + (e.lastByte >= 0 ? 1 : 0);
}

std::size_t FormedNeedles::Compare(const Entry& e, const char* text, std::size_t length, std::size_t start) const {
  const char* p = text + start;
  const char* const end = text + length;
  for (std::uint32_t k = 0; k < e.count; ++k) {
    const std::size_t n = WayAt(shape_[e.first + k], p, end);
    // No way is empty, so 0 can stand both for a mismatch and for too little text left.
    if (n == 0) return kNoMatch;
    p += n;
  }
  return static_cast<std::size_t>(p - (text + start));
}

std::size_t FormedNeedles::MatchAt(Cursors& cursors, std::uint32_t entry, const char* text, std::size_t length,
                                   std::size_t start) const {
  const Entry& e = entries_[entry];
  if (!e.regular) return Compare(e, text, length, start);
  // Growing comes before the reference to the cursor is taken, as it may move the cursors.
  if (cursors.of_.size() < entries_.size()) cursors.of_.resize(entries_.size());
  Cursors::Cursor& c = cursors.of_[entry];
  const char* const end = text + length;
  auto restart = [&] {
    c.align = c.read = c.mark = start;
    c.matched = 0;
    c.reading = true;
  };
  if (!c.reading || start >= c.read) {
    restart();
  } else {
    // A start inside what was read: one of its characters' starts, or one
    // this reading steps over (a walk that took another character start).
    if (c.align <= start && c.mark < c.align) c.mark = c.align;
    while (c.mark < start) c.mark += CharLength(text + c.mark, end);
    // Stepping past start means it lies inside a character of this reading, whose alignments then
    // say nothing about it.
    if (c.mark != start) restart();
    else if (start < c.align) return kNoMatch;  // an alignment ruled out
  }
  // Gives up the longest alignment for the next one its matched places allow.
  auto shift = [&] {
    // Needs at least one matched place. The alignment moves over the characters that are dropped:
    // with a b a b matched, the border is 2, so align steps two characters and two places stay
    // matched without being read again.
    const std::uint32_t b = border_[e.border + c.matched - 1];
    for (std::uint32_t k = b; k < c.matched; ++k) c.align += CharLength(text + c.align, end);
    c.matched = b;
  };
  // Throughout, text[align, read) is exactly the matched characters. For needle aab in "aaab",
  // start 0 matches two, shifts align to 1 and returns no match; start 1 goes on from offset 2 and
  // returns 3.
  for (;;) {
    if (c.align > start) return kNoMatch;
    if (c.matched == e.count) {
      if (c.align == start) {
        if (e.lastByte < 0) return c.read - start;
        // The half character is compared without moving read, since the next reading has to take
        // that byte as part of a whole character.
        return c.read < length && static_cast<unsigned char>(text[c.read]) == e.lastByte ? c.read + 1 - start
                                                                                          : kNoMatch;
      }
      // A full match that began before start is of no use to this question, but its end may be the
      // beginning of one at start.
      shift();
      continue;
    }
    if (c.read >= length) return kNoMatch;
    const std::size_t n = CharLength(text + c.read, end);
    if (Fits(shape_[e.first + c.matched], n, Pack(text + c.read, n))) {
      ++c.matched;
      c.read += n;
    } else if (c.matched == 0) {
      // Nothing is matched, so align follows read past the character that cannot begin the needle.
      c.read += n;
      c.align = c.read;
    } else {
      shift();
    }
  }
}

bool FormedNeedles::InsideJoined(const char* text, std::size_t length, std::size_t start,
                                 std::size_t* joinedAt) const {
  if (joinedTail_.empty()) return false;
  const std::size_t before = joined_.size() - joinedTail_.size();
  // Both tests come before the comparison, which reads from before start up to the end of the
  // tail. For an LF at 5 after a CR at 4, *joinedAt becomes 4.
  if (start < before || length - start < joinedTail_.size()) return false;
  if (std::memcmp(text + start - before, joined_.data(), joined_.size()) != 0) return false;
  *joinedAt = start - before;
  return true;
}

std::size_t FormedNeedles::MemoryBytes() const {
  // Counts the elements held, not the spare capacity of the vectors or the index of the ways.
  return entries_.size() * sizeof(Entry) + shape_.size() * 4 + border_.size() * 4 + ways_.size() * sizeof(Ways) +
         joined_.size() + joinedTail_.size();
}
