// The list search on several threads against the one walk over the whole
// text (ListSearcher::ForEachMatch, itself held to the literal reference in
// ListSearchTest.cpp): pieces of a few bytes, so that matches, characters
// and runs of lead bytes cross their boundaries everywhere, under each rule
// of character starts; walks that never meet again once apart; and a stop
// asked for midway; with pieces searched whole and in two halves side by
// side, joined as pieces are. And the replace loop over it, where the
// threads make each piece's new bytes, against the literal reference.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/ListSearch.h"
#include "tests/engine/ListTexts.h"
#include "engine/ParallelListSearch.h"
#include "engine/ReplacePieces.h"
#include "tests/common/Reference.h"

namespace {

using listtexts::Draw;

using Matches = std::vector<std::pair<long, std::size_t>>;

Matches OneWalk(const ListSearcher& searcher, const std::string& text) {
  Matches found;
  searcher.ForEachMatch(text.data(), text.size(),
                        [&](const char* hit, std::size_t needle) { found.emplace_back(hit - text.data(), needle); });
  return found;
}

Matches InPieces(const ListSearcher& searcher, const std::string& text, ParallelListWalk::Plan plan) {
  Matches found;
  ForEachListMatch(
      searcher, text.data(), text.size(),
      [&](const char* hit, std::size_t needle) { found.emplace_back(hit - text.data(), needle); }, plan);
  return found;
}

// The least half of a piece searched in two halves as the walk has it: the
// pieces of these tests are searched whole.
const std::size_t kWholePieces = ParallelListWalk::Plan().leastHalf;

ParallelListWalk::Plan PlanOf(std::size_t pieceBytes, unsigned workers, std::size_t leastHalf = kWholePieces) {
  ParallelListWalk::Plan plan;
  plan.pieceBytes = pieceBytes;
  plan.workers = workers;
  plan.leastHalf = leastHalf;
  return plan;
}

// Pieces searched whole half the time, else in two halves where they hold
// twice a least half of 1 to 8 bytes.
std::size_t DrawLeastHalf(std::mt19937& random) { return random() % 2 ? kWholePieces : 1 + random() % 8; }

void ExpectAsOneWalk(const std::vector<std::string>& needles, const std::string& text, CharacterStarts starts,
                     ParallelListWalk::Plan plan, const std::string& what) {
  ASSERT_TRUE(ParallelListWalk::Worthwhile(text.size(), plan)) << what;  // the threads do run
  const ListSearcher searcher(needles, starts);
  ASSERT_EQ(InPieces(searcher, text, plan), OneWalk(searcher, text)) << what;
}

std::string Describe(const std::vector<std::string>& needles, const std::string& text, ParallelListWalk::Plan plan,
                     CharacterStarts starts) {
  std::string s = "pieces of " + std::to_string(plan.pieceBytes) + " (least half " +
                  std::to_string(plan.leastHalf) + "), " + std::to_string(plan.workers) + " workers, starts " + std::to_string(static_cast<int>(starts)) + ", text [" + text + "] needles";
  for (const auto& n : needles) s += " [" + n + "]";
  return s;
}

// Random texts and lists, half the needles cut from the text (so that they
// match, often across a boundary), some longer than a piece.
TEST(ParallelListSearch, RandomListsAsOneWalk) {
  std::mt19937 random(1234);
  for (const CharacterStarts starts :
       {CharacterStarts::ShiftJis, CharacterStarts::EveryByte, CharacterStarts::EvenOffset}) {
    for (int i = 0; i < 1500; ++i) {
      const auto plan = PlanOf(1 + random() % 24, 1 + random() % 3, DrawLeastHalf(random));
      const std::string text = Draw(random, 2 * plan.pieceBytes + random() % 300);
      std::vector<std::string> needles(1 + random() % 8);
      for (auto& n : needles) {
        const std::size_t length = 1 + random() % (random() % 4 ? 5 : 40);
        n = random() % 2 && text.size() > length ? text.substr(random() % (text.size() - length), length)
                                                 : Draw(random, length);
      }
      ExpectAsOneWalk(needles, text, starts, plan, Describe(needles, text, plan, starts));
    }
  }
}

// Texts where a walk from a piece's start and the one walk part ways and
// meet again late or never: "aa" over runs of a (a match across the
// boundary puts the walks on the other parity), lead bytes in long runs (no
// place to move a boundary to within reach), a needle longer than several
// pieces, and line ends inside needles.
TEST(ParallelListSearch, WalksThatPartWays) {
  const std::string lead = "\x95";
  const std::string hyo = "\x95\x5C";
  std::string leads;
  for (int i = 0; i < 50; ++i) leads += i % 7 ? lead : "\\";
  const struct {
    std::vector<std::string> needles;
    std::string text;
  } cases[] = {
      {{"aa"}, std::string(301, 'a')},
      {{"aa", "aaa"}, std::string(200, 'a') + "b" + std::string(201, 'a')},
      {{"\\", hyo}, std::string(6000, '\x95') + "\\\\" + std::string(301, '\x95') + "\\"},
      {{"\\", "\x95\x95"}, leads + leads + leads},
      {{std::string(70, 'a') + "b", "a"}, std::string(70, 'a') + "b" + std::string(150, 'a') + "b"},
      {{"a\nb", "\n", "b\na"}, "a\nb\na\nb\na\n\nb\na\nb\nb\na\na\nb\n\n\na\nb"},
      {{"x"}, std::string(100, 'a')},
  };
  for (const auto& c : cases) {
    for (const CharacterStarts starts :
         {CharacterStarts::ShiftJis, CharacterStarts::EveryByte, CharacterStarts::EvenOffset}) {
      for (const std::size_t pieceBytes : {1, 2, 3, 7, 16, 33}) {
        if (c.text.size() < 2 * pieceBytes) continue;
        for (const std::size_t leastHalf : {kWholePieces, std::size_t{1}, std::size_t{3}}) {
          const auto plan = PlanOf(pieceBytes, 2, leastHalf);
          ExpectAsOneWalk(c.needles, c.text, starts, plan, Describe(c.needles, c.text, plan, starts));
        }
      }
    }
  }
}

// An onMatch that stops the walk gets exactly the first matches up to its
// stop, and the walk ends (its workers stopped and waited for) however far
// ahead they were.
TEST(ParallelListSearch, StopsWhereOnMatchSays) {
  const ListSearcher searcher({"ab", "b"});
  std::string text;
  for (int i = 0; i < 5000; ++i) text += i % 3 ? "ab" : "\x95\x62";
  const Matches all = OneWalk(searcher, text);
  ASSERT_GT(all.size(), 1000u);
  for (const std::size_t stopAt : {std::size_t{1}, std::size_t{17}, all.size() / 2, all.size()}) {
    Matches found;
    ForEachListMatch(
        searcher, text.data(), text.size(),
        [&](const char* hit, std::size_t needle) {
          found.emplace_back(hit - text.data(), needle);
          return found.size() < stopAt;
        },
        PlanOf(64, 3));
    EXPECT_EQ(found, Matches(all.begin(), all.begin() + static_cast<long>(stopAt))) << "stop at " << stopAt;
  }
}

// The replace loop with pieces of a few bytes gives the reference's text
// and counts, the threads making the new bytes of the pieces, handed on
// from where the one walk meets a piece's own matches, and the calling
// thread replacing the matches of its walk across a boundary one by one.
TEST(ParallelListSearch, ReplacesAsTheReference) {
  std::mt19937 random(4321);
  const struct {
    CharacterStarts starts;
    reference::Characters characters;
  } rules[] = {{CharacterStarts::ShiftJis, reference::Characters::ShiftJis},
               {CharacterStarts::EveryByte, reference::Characters::Bytes},
               {CharacterStarts::EvenOffset, reference::Characters::BytePairs}};
  for (const auto& rule : rules) {
    for (int i = 0; i < 1500; ++i) {
      const auto plan = PlanOf(1 + random() % 24, 1 + random() % 3, DrawLeastHalf(random));
      const std::string text = Draw(random, 2 * plan.pieceBytes + random() % 300);
      std::vector<reference::Pair> pairs(1 + random() % 8);
      std::vector<std::string> needles, replacements;
      for (auto& pair : pairs) {
        const std::size_t length = 1 + random() % (random() % 4 ? 5 : 40);
        pair.search = random() % 2 && text.size() > length ? text.substr(random() % (text.size() - length), length)
                                                           : Draw(random, length);
        pair.replacement = Draw(random, random() % 4);
        needles.push_back(pair.search);
        replacements.push_back(pair.replacement);
      }
      std::vector<std::size_t> wantCounts, counts(pairs.size(), 0);
      const reference::Replaced want = reference::ReplaceList(text, pairs, &wantCounts, rule.characters);
      const ListSearcher searcher(needles, rule.starts);
      // A copy of exactly the text's size: a read past it is caught by AddressSanitizer.
      const std::unique_ptr<char[]> exact(new char[text.size()]);
      std::memcpy(exact.get(), text.data(), text.size());
      std::string got;
      const std::size_t count = ReplaceListPieces(
          searcher, exact.get(), text.size(), replacements, [&got](const char* p, std::size_t n) { got.append(p, n); },
          counts.data(), plan);
      ASSERT_EQ(got, want.text) << Describe(needles, text, plan, rule.starts);
      ASSERT_EQ(count, want.count) << Describe(needles, text, plan, rule.starts);
      ASSERT_EQ(counts, wantCounts) << Describe(needles, text, plan, rule.starts);
    }
  }
}

// A walk begun while the text comes in, some bytes at a time, replaces as
// the reference once it is all in. The bytes not yet in are first a run of
// the list's first needle, so that a piece searched (or new bytes made)
// over them early would match where the text does not; ThreadSanitizer sees
// such a read as racing with the copy that brings the text in. The texts
// are longer than the most a boundary moves (pieces are laid out only once
// the bytes that may move it are in), so that most pieces are searched
// before the first is handed out. Every third text has a run of lead
// bytes after its first piece, nearly as long as a boundary may move, so
// that the first boundary moves past it (a needle is cut there).
TEST(ParallelListSearch, ReplacesAsTheReferenceWhileTheTextArrives) {
  std::mt19937 random(2468);
  for (int i = 0; i < 150; ++i) {
    auto plan = PlanOf(1 + random() % 300, 1 + random() % 3, DrawLeastHalf(random));
    plan.arriving = true;
    std::string text = Draw(random, 5000 + random() % 8000);
    std::size_t runEnd = 0;
    if (i % 3 == 0) {
      text = text.substr(0, plan.pieceBytes + random() % 4) + std::string(4080 + random() % 16, '\x81') + text;
      runEnd = text.find_first_not_of('\x81', plan.pieceBytes + 4);
    }
    std::vector<reference::Pair> pairs(1 + random() % 8);
    std::vector<std::string> needles, replacements;
    for (auto& pair : pairs) {
      const std::size_t length = 1 + random() % 5;
      pair.search = random() % 2 ? text.substr(random() % (text.size() - length), length) : Draw(random, length);
      if (runEnd > 0 && &pair == &pairs.back()) pair.search = text.substr(runEnd - 1, 2 + random() % 6);
      pair.replacement = Draw(random, random() % 4);
      needles.push_back(pair.search);
      replacements.push_back(pair.replacement);
    }
    std::vector<std::size_t> wantCounts, counts(pairs.size(), 0);
    const reference::Replaced want = reference::ReplaceList(text, pairs, &wantCounts, reference::Characters::ShiftJis);
    const ListSearcher searcher(needles);
    const std::unique_ptr<char[]> buffer(new char[text.size()]);
    for (std::size_t k = 0; k < text.size(); ++k) buffer[k] = needles[0][k % needles[0].size()];
    plan.replacements = &replacements;
    ParallelListWalk walk(searcher, buffer.get(), text.size(), plan);
    for (std::size_t in = 0; in < text.size();) {
      const std::size_t n = std::min<std::size_t>(text.size() - in, 1 + random() % 400);
      std::memcpy(buffer.get() + in, text.data() + in, n);
      in += n;
      walk.Arrived(in);
    }
    std::string got;
    const std::size_t count = ReplaceListPieces(
        searcher, buffer.get(), text.size(), replacements, [&got](const char* p, std::size_t n) { got.append(p, n); },
        counts.data(), plan, &walk);
    ASSERT_EQ(got, want.text) << Describe(needles, text, plan, CharacterStarts::ShiftJis);
    ASSERT_EQ(count, want.count) << Describe(needles, text, plan, CharacterStarts::ShiftJis);
    ASSERT_EQ(counts, wantCounts) << Describe(needles, text, plan, CharacterStarts::ShiftJis);
  }
}

// Pieces large enough to hold more matches than a piece keeps of its own
// (kHeadMatches) when the threads make its new bytes and count them: "aa"
// over a run of a that crosses a boundary on the other parity, so that the
// one walk meets the piece's own matches only at the b after the run, early
// in the piece (its new bytes are handed on from there, its counts less the
// matches before) or past the matches kept (the calling thread walks the
// piece). With more needles than a piece has matches (spares that never
// match), the pieces are not counted but keep every match. Searched in
// halves, the second half's walk parts from the first's in the run too.
TEST(ParallelListSearch, ReplacesAsTheReferenceWhereTheWalksMeetLate) {
  const std::size_t pieceBytes = 4 * ParallelListWalk::kHeadMatches;
  const std::vector<reference::Pair> pairs = {{"aa", "X"}, {"b", "YY"}, {"ca", ""}};
  for (const std::size_t spares : {std::size_t{0}, pieceBytes}) {
    std::vector<std::string> needles, replacements;
    for (const auto& pair : pairs) {
      needles.push_back(pair.search);
      replacements.push_back(pair.replacement);
    }
    for (std::size_t i = 0; i < spares; ++i) {
      needles.push_back("z" + std::to_string(i));
      replacements.push_back("-");
    }
    const ListSearcher searcher(needles);
    for (const std::size_t meetAfter : {std::size_t{10}, ParallelListWalk::kHeadMatches - 2,
                                        ParallelListWalk::kHeadMatches + 1, pieceBytes / 2 - 5}) {
      for (const bool crossing : {true, false}) {
        for (const std::size_t leastHalf : {kWholePieces, pieceBytes / 4}) {
          // From its one c, the one walk matches "aa" at odd offsets, or
          // (after "ca") at even ones; each piece's own walk at even ones.
          const std::string text = std::string(crossing ? "c" : "ca") +
                                   std::string(pieceBytes + 2 * meetAfter - 1, 'a') + "b" +
                                   std::string(2 * pieceBytes, 'a') + "bab";
          const std::string what = "meet after " + std::to_string(meetAfter) + (crossing ? ", crossing" : "") +
                                   ", " + std::to_string(spares) + " spare needles" +
                                   (leastHalf == kWholePieces ? "" : ", in halves");
          // The spares never match: the reference of the three pairs holds.
          std::vector<std::size_t> wantCounts;
          const reference::Replaced want =
              reference::ReplaceList(text, pairs, &wantCounts, reference::Characters::ShiftJis);
          wantCounts.resize(needles.size(), 0);
          std::vector<std::size_t> counts(needles.size(), 0);
          std::string got;
          const std::size_t count = ReplaceListPieces(
              searcher, text.data(), text.size(), replacements,
              [&got](const char* p, std::size_t n) { got.append(p, n); }, counts.data(),
              PlanOf(pieceBytes, 2, leastHalf));
          ASSERT_EQ(got, want.text) << what;
          ASSERT_EQ(count, want.count) << what;
          ASSERT_EQ(counts, wantCounts) << what;
        }
      }
    }
  }
}

// An emit that stops the replace loop has been handed the start of the new
// text, and nothing after its stop, whichever thread made the bytes.
TEST(ParallelListSearch, ReplaceStopsWhereEmitSays) {
  const ListSearcher searcher({"ab", "b"});
  const std::vector<std::string> replacements = {"X", "yy"};
  std::string text;
  for (int i = 0; i < 5000; ++i) text += i % 3 ? "ab" : "\x95\x62";
  std::string whole;
  ReplaceListPieces(searcher, text.data(), text.size(), replacements,
                    [&whole](const char* p, std::size_t n) { whole.append(p, n); });
  for (const std::size_t stopAfter : {std::size_t{1}, std::size_t{700}, whole.size() / 2}) {
    std::string got;
    std::size_t calls = 0, callsAtStop = 0;
    ReplaceListPieces(
        searcher, text.data(), text.size(), replacements,
        [&](const char* p, std::size_t n) {
          ++calls;
          EXPECT_EQ(callsAtStop, 0u) << "a piece after the stop";
          got.append(p, n);
          if (got.size() < stopAfter) return true;
          callsAtStop = calls;
          return false;
        },
        nullptr, PlanOf(64, 3));
    ASSERT_GE(got.size(), stopAfter);
    EXPECT_EQ(got, whole.substr(0, got.size())) << "stop after " << stopAfter;
  }
}

}  // namespace
