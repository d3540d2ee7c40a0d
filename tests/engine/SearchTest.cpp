// The fast search against the naive one: the candidate scans (every scan
// compiled in, on exactly sized buffers, needles longer than a block
// included), and the whole search on the texts that push it off its fast
// path: repeated partial matches, a needle of one repeated byte, needles
// ending in a lead byte, second bytes that match everywhere, a match every
// few bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/ByteCandidates.h"
#include "engine/DbcsSearch.h"
#include "tests/common/Reference.h"
#include "engine/ReplacePieces.h"

namespace {

// text in a heap block of exactly its size: a read past it is caught by
// AddressSanitizer.
class Exact {
 public:
  explicit Exact(const std::string& s) : size_(s.size()), bytes_(new char[s.size() ? s.size() : 1]) {
    if (size_) std::memcpy(bytes_.get(), s.data(), size_);
  }
  const char* begin() const { return bytes_.get(); }
  const char* end() const { return bytes_.get() + size_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

std::vector<long> NaiveCandidates(const std::string& text, const Probe& probe) {
  std::vector<long> out;
  for (std::size_t c = 0; c + probe.m <= text.size(); ++c)
    if (text[c + probe.at1] == probe.byte1 && text[c + probe.at2] == probe.byte2)
      out.push_back(static_cast<long>(c));
  return out;
}

template <class Scan, class... Way>
std::vector<long> ScannedCandidates(const std::string& text, const Probe& probe, Way... way) {
  const Exact exact(text);
  Scan scan(exact.begin(), exact.end(), probe, way...);
  std::vector<long> out;
  const char* block = nullptr;
  std::uint64_t bits = 0;
  while (scan.Next(block, bits)) {
    EXPECT_NE(bits, 0u) << "a block is handed out only with a candidate";
    for (; bits != 0; bits &= bits - 1)
      out.push_back(static_cast<long>(block + LowestBit(bits) - exact.begin()));
  }
  return out;
}

// Strings over a small pool, so that candidates and partial matches abound.
std::string Draw(std::mt19937& random, std::size_t length, const std::string& pool) {
  std::string s(length, ' ');
  for (char& c : s) c = pool[random() % pool.size()];
  return s;
}

// Probes at any two places of needles up to longer than a block: the scans
// (the SSE2 one with its blocks of 64 by SSE2 and by AVX2) read only the
// text (exactly sized) and find every candidate.
TEST(CandidateScan, EveryScanFindsExactlyTheCandidates) {
  std::mt19937 random(1215);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = Draw(random, random() % 300, "ab\x81");
    Probe probe;
    probe.m = 1 + random() % 70;
    probe.at1 = random() % probe.m;
    probe.at2 = random() % probe.m;
    probe.byte1 = "ab\x81"[random() % 3];
    probe.byte2 = probe.at2 == probe.at1 ? probe.byte1 : "ab\x81"[random() % 3];
    const std::vector<long> want = NaiveCandidates(text, probe);
    ASSERT_EQ(ScannedCandidates<PlainCandidateScan>(text, probe), want) << "case " << i;
#ifdef SOLMINA_SSE2
    ASSERT_EQ(ScannedCandidates<Sse2CandidateScan>(text, probe, false), want) << "case " << i;
#endif
#ifdef SOLMINA_AVX2
    if (CpuHasAvx2()) {
      ASSERT_EQ(ScannedCandidates<Sse2CandidateScan>(text, probe, true), want) << "case " << i << ", AVX2";
    }
#endif
  }
}

// The probe takes two places of the needle, its least common bytes: a rare
// letter before a common one, a kanji's second byte before its lead byte.
TEST(ProbeFor, TakesTheRarestTwoPlaces) {
  const struct {
    std::string needle;
    std::size_t at1, at2;
  } cases[] = {
      {"a", 0, 0},
      {"ab", 1, 0},
      {"tanuki", 4, 3},
      {"aaaa", 0, 1},
      {"\x82\xA0x", 2, 1},    // a letter rarer than a kana's bytes
      {"line \x95\x5C", 6, 0},  // 0x5C, then 'l' (as rare as 0x95, and first)
  };
  for (const auto& c : cases) {
    const Probe probe = ProbeFor(c.needle);
    EXPECT_EQ(probe.m, c.needle.size());
    EXPECT_EQ(probe.at1, c.at1) << c.needle;
    EXPECT_EQ(probe.at2, c.at2) << c.needle;
    EXPECT_EQ(probe.byte1, c.needle[probe.at1]);
    EXPECT_EQ(probe.byte2, c.needle[probe.at2]);
  }
}

// Every match, as the replace loop finds them (resuming after each match).
std::vector<long> Matches(const DbcsSearcher& searcher, const std::string& text) {
  const Exact exact(text);
  std::vector<long> out;
  searcher.ForEachMatch(exact.begin(), exact.size(), [&](const char* hit) {
    out.push_back(static_cast<long>(hit - exact.begin()));
  });
  return out;
}

std::vector<long> NaiveMatches(const std::string& text, const std::string& needle) {
  std::vector<long> out;
  for (std::size_t pos = 0;;) {
    const long hit = reference::Find(text.substr(pos), needle);
    if (hit < 0) return out;
    out.push_back(static_cast<long>(pos) + hit);
    pos += static_cast<std::size_t>(hit) + needle.size();
  }
}

long FirstMatch(const DbcsSearcher& searcher, const std::string& text) {
  const Exact exact(text);
  const char* hit = searcher.Find(exact.begin(), exact.size());
  return hit ? static_cast<long>(hit - exact.begin()) : -1;
}

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

struct HardCase {
  const char* why;
  std::string text;
  std::string needle;
};

TEST(DbcsSearcher, HardTextsAgreeWithTheNaiveSearch) {
  const std::string as(3000, 'a');
  const std::string partial = std::string(20, 'a') + "b" + std::string(20, 'a');
  const HardCase cases[] = {
      {"repeated partial matches, no match", as, partial},
      {"repeated partial matches, then matches", as + partial + as + partial, partial},
      {"a needle of one repeated byte", as + "b" + as.substr(7), std::string(50, 'a')},
      {"one repeated lead byte: pairs decide", std::string(2001, '\x81'), std::string(7, '\x81')},
      {"a needle ending in a lead byte", Repeat("a\x81", 1500) + "a", "a\x81"},
      {"a needle ending in a lead byte, after a lead byte", "\x81" + Repeat("a\x81", 1500), "a\x81"},
      {"every byte match begins on a second byte", Repeat("\x81" "a", 1500),
       Repeat("a\x81", 20) + "a"},
      {"second bytes, then a character start", Repeat("\x81" "a", 1500) + "a" + Repeat("\x81" "a", 30),
       Repeat("a\x81", 20) + "a"},
      {"a match every ten bytes", Repeat("tanuki-\x82\xA0-", 1000), "tanuki"},
      {"traps: 't' as a second byte", Repeat("\x83tanuki tanuki ", 500), "tanuki"},
      {"a long needle against its own prefix", Repeat(partial.substr(0, 40), 80) + partial, partial},
  };
  for (const HardCase& c : cases) {
    const DbcsSearcher searcher(c.needle);
    EXPECT_EQ(Matches(searcher, c.text), NaiveMatches(c.text, c.needle)) << c.why;
    for (std::size_t start : {std::size_t{0}, std::size_t{1}, c.text.size() / 2}) {
      const std::string from = c.text.substr(start);
      EXPECT_EQ(FirstMatch(searcher, from), reference::Find(from, c.needle)) << c.why << ", from " << start;
    }
  }
}

TEST(DbcsSearcher, RandomLongTextsAgreeWithTheNaiveSearch) {
  // Long enough for whole blocks of 64 starts, pools small enough for long
  // partial matches, lead bytes for rejected ones.
  std::mt19937 random(20261216);
  const std::string pools[] = {"ab", "a\x81", "ab\x81\x82\xB1", "a\x81\n"};
  for (int i = 0; i < 2000; ++i) {
    const std::string& pool = pools[i % 4];
    const std::string text = Draw(random, random() % 700, pool);
    const std::string needle = Draw(random, 1 + random() % 40, pool);
    const DbcsSearcher searcher(needle);
    ASSERT_EQ(Matches(searcher, text), NaiveMatches(text, needle)) << "case " << i;
    ASSERT_EQ(FirstMatch(searcher, text), reference::Find(text, needle)) << "case " << i;
  }
}

TEST(ReplaceAllPieces, HandsOutTheTextAndTheReplacementInOrder) {
  std::mt19937 random(77);
  for (int i = 0; i < 2000; ++i) {
    const std::string text = Draw(random, random() % 200, "ab\x81\xB1");
    const std::string needle = Draw(random, random() % 4, "ab\x81\xB1");
    const std::string replacement = Draw(random, random() % 4, "xy");
    std::string out;
    std::size_t emptyPieces = 0;
    const std::size_t count = ReplaceAllPieces(
        DbcsSearcher(needle), text.data(), text.size(), replacement.data(), replacement.size(),
        [&](const char* p, std::size_t n) {
          emptyPieces += n == 0;
          out.append(p, n);
        });
    ASSERT_EQ(out, reference::ReplaceAll(text, needle, replacement).text) << "case " << i;
    ASSERT_EQ(count, needle.empty() ? 0 : NaiveMatches(text, needle).size()) << "case " << i;
    ASSERT_EQ(emptyPieces, 0u) << "case " << i;
  }
}

}  // namespace
