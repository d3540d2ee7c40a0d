// Building the automaton of ListSearch.h: the trie of the needles (each form
// of a needle of a few, the keys of one of many), numbered breadth first (so
// the states nearest the root come first and get the full rows), then the
// failure links, the rows and the output links, in that order; then the
// buckets of the first walk.
#include "engine/ListSearch.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

// The trie as it grows: per state its children as (byte, state), unsorted.
struct Trie {
  std::vector<std::vector<std::pair<unsigned char, std::uint32_t>>> children{1};
  std::vector<std::uint32_t> needle{0xFFFFFFFFu};

  std::uint32_t Child(std::uint32_t s, unsigned char b) const {
    for (const auto& c : children[s])
      if (c.first == b) return c.second;
    return 0xFFFFFFFFu;
  }
};

}  // namespace

ListSearcher::ListSearcher(const std::vector<std::string>& needles, CharacterStarts starts)
    : ListSearcher(std::vector<NeedleForms>(needles.begin(), needles.end()), starts) {}

ListSearcher::ListSearcher(const std::vector<NeedleForms>& needles, CharacterStarts starts)
    : starts_(starts) {
  for (int b = 0; b < 256; ++b) {
    const bool pair = starts == CharacterStarts::EvenOffset ||
                      (starts == CharacterStarts::ShiftJis && IsLeadByte(static_cast<unsigned char>(b)));
    step_[b] = pair ? 2 : 1;
  }
  bool anyForms = false;
  for (const NeedleForms& n : needles) anyForms = anyForms || n.HasChoices();
  if (anyForms) formed_ = FormedNeedles(starts, needles);
  needleLength_.reserve(needles.size());
  Literals literals;
  std::vector<std::uint32_t> firsts;  // the literals matched: not repeating an earlier one
  std::vector<std::string> keys;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> keyAt;  // (trie state, entry of formed_)
  Trie trie;
  auto insert = [&trie](const std::string& bytes) {
    std::uint32_t s = 0;
    for (char c : bytes) {
      const unsigned char b = static_cast<unsigned char>(c);
      std::uint32_t next = trie.Child(s, b);
      if (next == kNone) {
        next = static_cast<std::uint32_t>(trie.children.size());
        trie.children[s].emplace_back(b, next);
        trie.children.emplace_back();
        trie.needle.push_back(kNone);
      }
      s = next;
    }
    return s;
  };
  auto literal = [&](const std::string& bytes, std::uint32_t needle) {
    const std::uint32_t s = insert(bytes);
    deepest_ = std::max(deepest_, bytes.size());
    if (trie.needle[s] != kNone) return;
    trie.needle[s] = needle;
    firsts.push_back(static_cast<std::uint32_t>(literals.bytes.size()));
    literals.bytes.push_back(bytes);
    literals.needle.push_back(needle);
  };
  for (std::size_t i = 0; i < needles.size(); ++i) {
    const NeedleForms& n = needles[i];
    const std::uint32_t index = static_cast<std::uint32_t>(i);
    needleLength_.push_back(n.Longest());
    if (n.Typed().empty()) continue;
    longest_ = std::max(longest_, n.Longest());
    if (!n.HasChoices() && n.Longest() <= kMostListedBytes) {
      literal(n.Typed(), index);
      continue;
    }
    const std::size_t count = n.CountForms(kMostListedForms);
    const bool listed = count <= kMostListedForms && count * n.Longest() <= kMostListedBytes;
    if (listed) n.ForEachForm([&](const std::string& form) { literal(form, index); });
    if (listed && n.Shortest() == n.Longest()) continue;
    const std::uint32_t entry = formed_.Add(n, index, !listed);
    if (n.Shortest() != n.Longest()) needleLength_.back() = kVaries + entry;
    if (listed) continue;
    formed_.ForEachKey(entry, [&](const std::string& key) {
      keyAt.emplace_back(insert(key), entry);
      deepest_ = std::max(deepest_, key.size());
      keyDepth_ = std::max(keyDepth_, key.size());
      keys.push_back(key);
    });
  }

  // Breadth-first numbering: order[k] is the trie state numbered k.
  const std::size_t count = trie.children.size();
  // States are numbered below the flag bits of the targets (needles of about
  // a gigabyte together, far beyond what the trie above could hold anyway).
  if (count >= kChildBit) throw std::length_error("ListSearcher: the needles are too long together");
  std::vector<std::uint32_t> order, number(count);
  order.reserve(count);
  order.push_back(0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    auto& kids = trie.children[order[k]];
    std::sort(kids.begin(), kids.end());
    for (const auto& c : kids) order.push_back(c.second);
  }
  for (std::size_t k = 0; k < count; ++k) number[order[k]] = static_cast<std::uint32_t>(k);
  if (!keyAt.empty()) {
    for (auto& key : keyAt) key.first = number[key.first];
    std::sort(keyAt.begin(), keyAt.end());
    keyAt.erase(std::unique(keyAt.begin(), keyAt.end()), keyAt.end());
    keyBegin_.assign(count + 1, 0);
    for (const auto& key : keyAt) ++keyBegin_[key.first + 1];
    for (std::size_t k = 0; k < count; ++k) keyBegin_[k + 1] += keyBegin_[k];
    for (const auto& key : keyAt) keyEntries_.push_back(key.second);
  }

  denseCount_ = static_cast<std::uint32_t>(
      std::min<std::size_t>(count, std::max<std::size_t>(1, kDenseBudgetBytes / (std::size_t{256} * 4))));
  dense_.assign(static_cast<std::size_t>(denseCount_) * 256, 0);
  fail_.assign(count, 0);
  depth_.assign(count, 0);
  needleAt_.assign(count, kNone);
  output_.assign(count, kNone);
  edgeBegin_.assign(count - denseCount_ + 1, 0);

  // A state's failure link, depth and output are known before its row is
  // filled, and a state's failure link is numbered before it: breadth first,
  // every state's links point to states already complete.
  auto withOutput = [this](std::uint32_t s) { return output_[s] != kNone ? s | kOutputBit : s; };
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint32_t t = order[k];
    needleAt_[k] = trie.needle[t];
    output_[k] = needleAt_[k] != kNone || IsKey(k) ? k : (k == 0 ? kNone : output_[fail_[k]]);
    for (const auto& c : trie.children[t]) {
      const std::uint32_t child = number[c.second];
      depth_[child] = depth_[k] + 1;
      fail_[child] = k == 0 ? 0 : (Next(fail_[k], c.first) & ~kFlagBits);
    }
    if (k < denseCount_) {
      std::uint32_t* row = &dense_[static_cast<std::size_t>(k) * 256];
      if (k == 0) {
        for (int b = 0; b < 256; ++b) row[b] = 0;
      } else {
        const std::uint32_t* fallback = &dense_[static_cast<std::size_t>(fail_[k]) * 256];
        std::copy(fallback, fallback + 256, row);
      }
      // The children's output links are not known yet: marked when they are.
      for (const auto& c : trie.children[t]) row[c.first] = number[c.second];
    } else {
      edgeBegin_[k - denseCount_] = static_cast<std::uint32_t>(edgeByte_.size());
      for (const auto& c : trie.children[t]) {
        edgeByte_.push_back(c.first);
        edgeTarget_.push_back(number[c.second]);
      }
      edgeBegin_[k - denseCount_ + 1] = static_cast<std::uint32_t>(edgeByte_.size());
    }
  }
  // Every state's output link is known now: mark the targets that end a needle.
  for (std::uint32_t& target : dense_) target = withOutput(target);
  for (std::uint32_t& target : edgeTarget_) target = withOutput(target);
  // The trie's own edges among the rows, for the first walk.
  for (std::uint32_t k = 0; k < denseCount_; ++k)
    for (const auto& c : trie.children[order[k]]) dense_[static_cast<std::size_t>(k) * 256 + c.first] |= kChildBit;

  // The start table: the root's children first (one-byte needles over every
  // second byte), then their children over them.
  startState_.assign(65536, 0);
  for (unsigned b0 = 0; b0 < 256; ++b0) {
    const std::uint32_t s1 = Child(0, static_cast<unsigned char>(b0));
    if (s1 == kNone) continue;
    const bool shortNeedle = needleAt_[s1] != kNone;
    for (unsigned b1 = 0; b1 < 256; ++b1) {
      const std::uint32_t s2 = Child(s1, static_cast<unsigned char>(b1));
      std::uint32_t& entry = startState_[b0 << 8 | b1];
      if (s2 != kNone) entry = shortNeedle ? s2 | kShortNeedleBit : s2;
      else if (shortNeedle) entry = s1;
    }
  }
  BuildBuckets(literals, firsts, keys);
}

void ListSearcher::BuildBuckets(const Literals& literals, const std::vector<std::uint32_t>& firsts,
                                const std::vector<std::string>& keys) {
  const std::vector<std::string>& needles = literals.bytes;
  // The literals of two bytes or more by their first two, longest first, then by index.
  std::vector<std::uint32_t> byKey, oneByte(256, kNone);
  for (const std::uint32_t i : firsts) {
    if (needles[i].size() == 1) oneByte[static_cast<unsigned char>(needles[i][0])] = i;
    else byKey.push_back(i);
  }
  auto keyOf = [&needles](std::uint32_t i) { return KeyAt(needles[i].data()); };
  std::sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (keyOf(a) != keyOf(b)) return keyOf(a) < keyOf(b);
    if (needles[a].size() != needles[b].size()) return needles[a].size() > needles[b].size();
    return literals.needle[a] != literals.needle[b] ? literals.needle[a] < literals.needle[b] : a < b;
  });
  bucketOf_.assign(65536, 0);
  buckets_.emplace_back();  // bucket 0: no needle
  splits_.assign(256, 0);   // the row of the buckets not split
  // A bucket per first byte holding only its one-byte needle, shared by the
  // keys that begin no longer needle.
  for (unsigned b0 = 0; b0 < 256; ++b0) {
    if (oneByte[b0] == kNone) continue;
    const std::uint16_t id = AddBucket(literals, {oneByte[b0]}, false);
    for (unsigned b1 = 0; b1 < 256; ++b1) {
      const char two[2] = {static_cast<char>(b0), static_cast<char>(b1)};
      bucketOf_[KeyAt(two)] = id;
    }
  }
  for (std::size_t k = 0; k < byKey.size();) {
    const unsigned key = keyOf(byKey[k]);
    std::size_t end = k;
    while (end < byKey.size() && keyOf(byKey[end]) == key) ++end;
    std::vector<std::uint32_t> members(byKey.begin() + static_cast<long>(k), byKey.begin() + static_cast<long>(end));
    const std::uint32_t shortNeedle = oneByte[static_cast<unsigned char>(needles[byKey[k]][0])];
    if (shortNeedle != kNone) members.push_back(shortNeedle);
    bucketOf_[key] = members.size() <= kMostInBucket ? AddBucket(literals, members, true) : kTrieBucket;
    k = end;
  }
  // Where a key begins, the trie is walked: it finds the needles of many
  // forms there as well as the others.
  for (const std::string& key : keys) {
    if (key.size() >= 2) {
      bucketOf_[KeyAt(key.data())] = kTrieBucket;
      continue;
    }
    for (unsigned b1 = 0; b1 < 256; ++b1) {
      const char two[2] = {key[0], static_cast<char>(b1)};
      bucketOf_[KeyAt(two)] = kTrieBucket;
    }
  }
}

ListSearcher::Entry ListSearcher::EntryOf(const std::string& needle, std::uint32_t index) const {
  Entry e{};
  unsigned char head[8] = {}, mask[8] = {};
  const std::size_t inHead = std::min<std::size_t>(needle.size(), 8);
  std::copy_n(needle.begin(), inHead, head);
  std::memset(mask, 0xFF, inHead);
  std::memcpy(&e.word, head, 8);
  std::memcpy(&e.mask, mask, 8);
  e.length = static_cast<std::uint32_t>(needle.size());
  e.needle = index;
  e.rest = static_cast<std::uint32_t>(tail_.size());
  return e;
}

std::uint16_t ListSearcher::AddBucket(const Literals& literals, const std::vector<std::uint32_t>& members,
                                      bool split) {
  const std::vector<std::string>& needles = literals.bytes;
  Bucket bucket;
  std::size_t longCount = 0;
  for (const std::uint32_t i : members) {
    if (needles[i].size() > 2) {
      ++longCount;
    } else if (bucket.fallback == kNone) {
      bucket.fallback = literals.needle[i];
      bucket.fallbackLength = static_cast<std::uint8_t>(needles[i].size());
    }
  }
  // A chain? Its shortest long needle is the last long one; it must be of
  // eight bytes at most and begin each other (another as short would be
  // the same needle, and the needles differ).
  bool chain = longCount > 0;
  if (chain) {
    const std::string& shortest = needles[members[longCount - 1]];
    chain = shortest.size() <= 8;
    for (std::size_t k = 0; chain && k + 1 < longCount; ++k) {
      const std::string& longer = needles[members[k]];
      if (longer.compare(0, shortest.size(), shortest) != 0) chain = false;
      else bucket.follow.Add(static_cast<unsigned char>(longer[shortest.size()]));
    }
    if (chain) {
      bucket.word = EntryOf(shortest, 0).word;
      bucket.needle = literals.needle[members[longCount - 1]];
      bucket.length = static_cast<std::uint8_t>(shortest.size());
    }
  }
  if (longCount > 0 && !chain && split && splitShort_.size() + 1 < kSplitBit - 1) {
    // By the third byte: the long needles with it, then the short ones.
    const std::vector<std::uint32_t> shortOnes(members.begin() + static_cast<long>(longCount), members.end());
    const std::uint16_t shortOnly = AddBucket(literals, shortOnes, false);  // also for none
    std::vector<std::uint16_t> third(256, shortOnly);
    bool fits = shortOnly != kTrieBucket;
    for (unsigned c = 0; c < 256 && fits; ++c) {
      std::vector<std::uint32_t> withIt;
      for (std::size_t k = 0; k < longCount; ++k)
        if (static_cast<unsigned char>(needles[members[k]][2]) == c) withIt.push_back(members[k]);
      if (withIt.empty()) continue;
      withIt.insert(withIt.end(), shortOnes.begin(), shortOnes.end());
      third[c] = AddBucket(literals, withIt, false);
      fits = third[c] != kTrieBucket;
    }
    if (fits) {
      splits_.insert(splits_.end(), third.begin(), third.end());
      splitShort_.push_back(shortOnly);
      return static_cast<std::uint16_t>(kSplitBit | splitShort_.size());  // row 0 is the zeros'
    }
  }
  if (buckets_.size() >= kSplitBit) return kTrieBucket;  // no number left: the trie walks it
  if (longCount > 0) {
    if (!chain) {  // a word that always matches, followed by any byte: the loop decides
      bucket.word = 0;
      bucket.length = 0;
      for (unsigned c = 0; c < 256; ++c) bucket.follow.Add(static_cast<unsigned char>(c));
    }
    bucket.begin = static_cast<std::uint32_t>(entries_.size());
    bucket.count = static_cast<std::uint8_t>(members.size());
    for (const std::uint32_t i : members) {
      entries_.push_back(EntryOf(needles[i], literals.needle[i]));
      if (needles[i].size() > 8) tail_.append(needles[i], 8, std::string::npos);
    }
  }
  bucket.mask = HeadMask(bucket.length);
  buckets_.push_back(bucket);
  return static_cast<std::uint16_t>(buckets_.size() - 1);
}

std::uint32_t ListSearcher::LongestAnywhere(const char* text, std::size_t p, std::size_t length,
                                            std::uint16_t bucket, std::uint32_t* found, std::size_t* read) const {
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  *read = 0;
  if (p + 1 >= length) {
    const std::uint32_t s = Child(0, bytes[p]);
    if (s == kNone || needleAt_[s] == kNone) return kNone;
    *found = 1;
    return needleAt_[s];
  }
  if (bucket == kTrieBucket) {
    const std::uint32_t best = LongestByTrie(bytes, p, length, read);
    if (best == kNone) return kNone;
    *found = depth_[best];
    *read -= depth_[best];
    return needleAt_[best];
  }
  const std::size_t left = length - p;
  std::size_t number = bucket;
  if (bucket & kSplitBit) {
    // With two bytes left, only a short needle fits.
    const std::size_t split = bucket & ~kSplitBit;
    number = left > 2 ? splits_[split * 256 + bytes[p + 2]] : splitShort_[split - 1];
  }
  const Bucket* const b = &buckets_[number];
  const std::uint64_t head = Load8(text + p, left);
  if ((head & b->mask) != b->word || b->length > left) {
    *found = b->fallbackLength;
    return b->fallback;
  }
  if (b->length == left || !b->follow.Has(bytes[p + b->length])) {
    *found = b->length;
    return b->needle;
  }
  // The first needle that matches whole, the longest.
  const Entry* const e = entries_.data() + b->begin;
  for (std::uint32_t k = 0; k < b->count; ++k) {
    const Entry& hit = e[k];
    if ((head & hit.mask) != hit.word || hit.length > left) continue;
    if (hit.length > 8) {
      const std::size_t more = hit.length - 8;
      if (std::memcmp(text + p + 8, tail_.data() + hit.rest, more) != 0) {
        *read += more;
        continue;
      }
    }
    *found = hit.length;
    return hit.needle;
  }
  return kNone;
}

void ListSearcher::WalkFormed(const char* text, std::size_t length, MatchSink onMatch) const {
  Walk<MatchSink, true> walk(*this, text, length, onMatch);
  while (walk.Step()) {
  }
}

void ListSearcher::WalkTwoFormed(const char* first, std::size_t firstLength, MatchSink onFirst, const char* second,
                                 std::size_t secondLength, MatchSink onSecond) const {
  Walk<MatchSink, true> a(*this, first, firstLength, onFirst);
  Walk<MatchSink, true> b(*this, second, secondLength, onSecond);
  bool goA = firstLength > 0, goB = secondLength > 0;
  while (goA && goB) {
    goA = a.Step();
    goB = b.Step();
  }
  while (goA) goA = a.Step();
  while (goB) goB = b.Step();
}

void ListSearcher::WalkAutomatonFormed(const char* text, std::size_t length, MatchSink onMatch) const {
  WalkAutomaton<true>(text, length, onMatch);
}

std::uint32_t ListSearcher::LongestAnywhereOfAll(const char* text, std::size_t p, std::size_t length,
                                                 std::uint16_t bucket, std::uint32_t* found, std::size_t* read,
                                                 FormedNeedles::Cursors& cursors, std::size_t base) const {
  std::uint32_t needle = LongestAnywhere(text, p, length, bucket, found, read);
  // Keys begin only where the trie is walked (and at the last byte).
  if (p + 1 < length && bucket != kTrieBucket) return needle;
  const std::size_t walked = *read + (needle != kNone ? *found : 0);  // the bytes the trie read
  LongestFormed(text, p, length, base, cursors, &needle, found);
  if (needle != kNone) *read = walked > *found ? walked - *found : 0;
  return needle;
}

void ListSearcher::LongestFormed(const char* text, std::size_t p, std::size_t length, std::size_t base,
                                 FormedNeedles::Cursors& cursors, std::uint32_t* needle,
                                 std::uint32_t* found) const {
  // The LF of a CR LF that the walk took as a start without a match: no
  // needle that begins with a line end matches there either.
  std::size_t joinedAt = 0;
  const bool afterJoined = formed_.InsideJoined(text, length, p, &joinedAt) && joinedAt >= base &&
                           StartsCharacter(starts_, text + base, text + joinedAt);
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  std::uint32_t s = 0;
  for (std::size_t d = 0; d < keyDepth_ && p + d < length; ++d) {
    s = Child(s, bytes[p + d]);
    if (s == kNone) return;
    for (std::uint32_t k = keyBegin_[s]; k < keyBegin_[s + 1]; ++k) {
      const std::uint32_t entry = keyEntries_[k];
      if (afterJoined && formed_.BeginsWithJoined(entry)) continue;
      const std::size_t n = formed_.MatchAt(cursors, entry, text, length, p);
      if (n == FormedNeedles::kNoMatch) continue;
      const std::uint32_t which = formed_.NeedleOf(entry);
      if (*needle == kNone || n > *found || (n == *found && which < *needle)) {
        *needle = which;
        *found = static_cast<std::uint32_t>(n);
      }
    }
  }
}

std::size_t ListSearcher::MemoryBytes() const {
  return dense_.size() * 4 + edgeBegin_.size() * 4 + edgeByte_.size() + edgeTarget_.size() * 4 +
         (fail_.size() + depth_.size() + needleAt_.size() + output_.size()) * 4 +
         needleLength_.size() * sizeof(std::size_t) + startState_.size() * 4 +
         bucketOf_.size() * 2 + buckets_.size() * sizeof(Bucket) + (splits_.size() + splitShort_.size()) * 2 +
         entries_.size() * sizeof(Entry) + tail_.size() + (keyBegin_.size() + keyEntries_.size()) * 4 +
         formed_.MemoryBytes();
}
