// Building the automaton of ListSearch.h: the trie of the needles, numbered
// breadth first (so the states nearest the root come first and get the full
// rows), then the failure links, the rows and the output links, in that
// order; then the buckets of the first walk.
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
    : starts_(starts) {
  for (int b = 0; b < 256; ++b) {
    const bool pair = starts == CharacterStarts::EvenOffset ||
                      (starts == CharacterStarts::ShiftJis && IsLeadByte(static_cast<unsigned char>(b)));
    step_[b] = pair ? 2 : 1;
  }
  needleLength_.reserve(needles.size());
  std::vector<std::uint32_t> firsts;  // the needles matched: not empty, not repeating an earlier one
  Trie trie;
  for (std::size_t i = 0; i < needles.size(); ++i) {
    const std::string& n = needles[i];
    needleLength_.push_back(n.size());
    if (n.empty()) continue;
    longest_ = std::max(longest_, n.size());
    std::uint32_t s = 0;
    for (char c : n) {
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
    if (trie.needle[s] == kNone) {
      trie.needle[s] = static_cast<std::uint32_t>(i);
      firsts.push_back(static_cast<std::uint32_t>(i));
    }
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
    output_[k] = needleAt_[k] != kNone ? k : (k == 0 ? kNone : output_[fail_[k]]);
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
  BuildBuckets(needles, firsts);
}

void ListSearcher::BuildBuckets(const std::vector<std::string>& needles,
                                const std::vector<std::uint32_t>& firsts) {
  // The needles of two bytes or more by their first two, longest first, then by index.
  std::vector<std::uint32_t> byKey, oneByte(256, kNone);
  for (const std::uint32_t i : firsts) {
    if (needles[i].size() == 1) oneByte[static_cast<unsigned char>(needles[i][0])] = i;
    else byKey.push_back(i);
  }
  auto keyOf = [&needles](std::uint32_t i) { return KeyAt(needles[i].data()); };
  std::sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (keyOf(a) != keyOf(b)) return keyOf(a) < keyOf(b);
    if (needles[a].size() != needles[b].size()) return needles[a].size() > needles[b].size();
    return a < b;
  });
  auto add = [this, &needles](std::uint32_t i) {
    const std::string& n = needles[i];
    Entry e{};
    unsigned char head[8] = {}, mask[8] = {};
    const std::size_t inHead = std::min<std::size_t>(n.size(), 8);
    std::copy_n(n.begin(), inHead, head);
    std::memset(mask, 0xFF, inHead);
    std::memcpy(&e.word, head, 8);
    std::memcpy(&e.mask, mask, 8);
    e.length = static_cast<std::uint32_t>(n.size());
    e.needle = i;
    e.rest = static_cast<std::uint32_t>(tail_.size());
    if (n.size() > 8) tail_.append(n, 8, std::string::npos);
    entries_.push_back(e);
  };
  // A bucket per first byte holding only its one-byte needle, shared by the
  // keys that begin no longer needle.
  bucketOf_.assign(65536, 0);
  buckets_.push_back({0, 0, kNoChain});  // bucket 0: no needle
  auto open = [this] {
    if (buckets_.size() >= kTrieBucket) return false;  // no number left: the trie walks it
    buckets_.push_back({static_cast<std::uint32_t>(entries_.size()), 0, kNoChain});
    return true;
  };
  auto close = [this, &needles] {
    Bucket& bucket = buckets_.back();
    bucket.count = static_cast<std::uint32_t>(entries_.size()) - bucket.begin;
    // A chain? The shortest needle is the last (longest first); it must be
    // the only one of its length, of eight bytes at most, and begin each other.
    const Entry* const e = entries_.data() + bucket.begin;
    const std::string& shortest = needles[e[bucket.count - 1].needle];
    if (shortest.size() > 8 || (bucket.count > 1 && e[bucket.count - 2].length == shortest.size())) return;
    ByteSet follow{};
    for (std::uint32_t k = 0; k + 1 < bucket.count; ++k) {
      const std::string& longer = needles[e[k].needle];
      if (longer.compare(0, shortest.size(), shortest) != 0) return;
      const unsigned char next = static_cast<unsigned char>(longer[shortest.size()]);
      follow.bits[next >> 6] |= std::uint64_t{1} << (next & 63);
    }
    bucket.follow = static_cast<std::uint32_t>(follows_.size());
    follows_.push_back(follow);
  };
  for (unsigned b0 = 0; b0 < 256; ++b0) {
    if (oneByte[b0] == kNone) continue;
    std::uint16_t id = kTrieBucket;
    if (open()) {
      add(oneByte[b0]);
      close();
      id = static_cast<std::uint16_t>(buckets_.size() - 1);
    }
    for (unsigned b1 = 0; b1 < 256; ++b1) {
      const char two[2] = {static_cast<char>(b0), static_cast<char>(b1)};
      bucketOf_[KeyAt(two)] = id;
    }
  }
  for (std::size_t k = 0; k < byKey.size();) {
    const unsigned key = keyOf(byKey[k]);
    std::size_t end = k;
    while (end < byKey.size() && keyOf(byKey[end]) == key) ++end;
    const std::uint32_t shortNeedle = oneByte[static_cast<unsigned char>(needles[byKey[k]][0])];
    const std::size_t count = end - k + (shortNeedle != kNone ? 1 : 0);
    if (count <= kMostInBucket && open()) {
      for (std::size_t j = k; j < end; ++j) add(byKey[j]);
      if (shortNeedle != kNone) add(shortNeedle);
      close();
      bucketOf_[key] = static_cast<std::uint16_t>(buckets_.size() - 1);
    } else {
      bucketOf_[key] = kTrieBucket;
    }
    k = end;
  }
}

std::size_t ListSearcher::MemoryBytes() const {
  return dense_.size() * 4 + edgeBegin_.size() * 4 + edgeByte_.size() + edgeTarget_.size() * 4 +
         (fail_.size() + depth_.size() + needleAt_.size() + output_.size()) * 4 +
         needleLength_.size() * sizeof(std::size_t) + startState_.size() * 4 +
         bucketOf_.size() * 2 + buckets_.size() * sizeof(Bucket) + follows_.size() * sizeof(ByteSet) +
         entries_.size() * sizeof(Entry) +
         tail_.size();
}
