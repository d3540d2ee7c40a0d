// The search for a list of needles, and the replace loop over it, against
// the literal reference (try every pair at every character start, longest
// then earliest): random texts and lists over bytes that make the double-byte
// rule matter (lead bytes, 0x5C second bytes, half-width katakana, LF),
// needles that overlap, share prefixes, end one another or repeat; with one
// needle, the single-needle search's matches exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/DbcsSearch.h"
#include "engine/ListSearch.h"
#include "tests/engine/ListTexts.h"
#include "tests/common/Reference.h"
#include "engine/ReplacePieces.h"

namespace {

using listtexts::Draw;
using listtexts::kPool;

// The text with the list applied by the replace loop, the copy held in a
// block of exactly its size (a read past it is caught by AddressSanitizer).
reference::Replaced Replaced(const std::vector<reference::Pair>& pairs, const std::string& text,
                             std::vector<std::size_t>* counts,
                             CharacterStarts starts = CharacterStarts::ShiftJis) {
  std::vector<std::string> searches, replacements;
  for (const auto& p : pairs) {
    searches.push_back(p.search);
    replacements.push_back(p.replacement);
  }
  const ListSearcher searcher(searches, starts);
  std::unique_ptr<char[]> exact(new char[text.size() ? text.size() : 1]);
  if (!text.empty()) std::memcpy(exact.get(), text.data(), text.size());
  counts->assign(pairs.size(), 0);
  reference::Replaced out;
  out.count = ReplaceListPieces(searcher, exact.get(), text.size(), replacements,
                                [&out](const char* p, std::size_t n) { out.text.append(p, n); },
                                counts->data());
  return out;
}

// The matches (offset, needle) of each of the searcher's two walks.
using Matches = std::vector<std::pair<long, std::size_t>>;
Matches MatchesOf(const ListSearcher& searcher, const std::string& text, bool automatonOnly) {
  Matches found;
  auto take = [&](const char* hit, std::size_t needle) { found.emplace_back(hit - text.data(), needle); };
  if (automatonOnly) {
    searcher.ForEachMatchByAutomaton(text.data(), text.size(), take);
  } else {
    searcher.ForEachMatch(text.data(), text.size(), take);
  }
  return found;
}

// The reference's cutting into characters for a searcher's starts.
reference::Characters CharactersOf(CharacterStarts starts) {
  switch (starts) {
    case CharacterStarts::ShiftJis: return reference::Characters::ShiftJis;
    case CharacterStarts::EveryByte: return reference::Characters::Bytes;
    default: return reference::Characters::BytePairs;
  }
}

// The replace loop as the reference, and the automaton's walk (which the
// search falls back to) finding the same matches as the search's own.
void ExpectAsReference(const std::vector<reference::Pair>& pairs, const std::string& text,
                       const std::string& what, CharacterStarts starts = CharacterStarts::ShiftJis) {
  std::vector<std::size_t> counts, wantCounts;
  const reference::Replaced got = Replaced(pairs, text, &counts, starts);
  const reference::Replaced want = reference::ReplaceList(text, pairs, &wantCounts, CharactersOf(starts));
  ASSERT_EQ(got.text, want.text) << what;
  ASSERT_EQ(got.count, want.count) << what;
  ASSERT_EQ(counts, wantCounts) << what;
  std::vector<std::string> searches;
  for (const auto& p : pairs) searches.push_back(p.search);
  const ListSearcher searcher(searches, starts);
  ASSERT_EQ(MatchesOf(searcher, text, true), MatchesOf(searcher, text, false)) << what;
}

std::string Describe(const std::vector<reference::Pair>& pairs, const std::string& text) {
  std::string s = "text [" + text + "] pairs";
  for (const auto& p : pairs) s += " [" + p.search + "]->[" + p.replacement + "]";
  return s;
}

TEST(ListSearch, RandomListsAsTheReference) {
  std::mt19937 random(2020);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = Draw(random, random() % 60);
    std::vector<reference::Pair> pairs(1 + random() % 6);
    for (auto& p : pairs) {
      // Half the searches are cut from the text, so that they match.
      const std::size_t n = 1 + random() % 5;
      if (random() % 2 && text.size() > n) {
        p.search = text.substr(random() % (text.size() - n), n);
      } else {
        p.search = Draw(random, n);
      }
      p.replacement = Draw(random, random() % 4);
    }
    ExpectAsReference(pairs, text, Describe(pairs, text));
  }
}

// Texts long enough for the walk's windows of 64 bytes (the lead bytes and
// candidates of a window at once, starts counted afresh after each match,
// a match running past the window's end), under each rule of character
// starts, with needles longer than the eight bytes a bucket compares at
// once and one-byte needles beside longer ones; NUL bytes in both, which
// the compare of a needle against the text's last bytes must not take for
// bytes past its end.
TEST(ListSearch, WindowsAsTheReference) {
  std::mt19937 random(64);
  const std::string pool = kPool + std::string(1, '\0');
  for (const CharacterStarts starts :
       {CharacterStarts::ShiftJis, CharacterStarts::EveryByte, CharacterStarts::EvenOffset}) {
    for (int i = 0; i < 3000; ++i) {
      const std::string text = Draw(random, random() % 400, pool);
      std::vector<reference::Pair> pairs(1 + random() % 8);
      for (auto& p : pairs) {
        const std::size_t n = 1 + random() % 14;
        if (random() % 3 && text.size() > n) {
          p.search = text.substr(random() % (text.size() - n), n);
        } else {
          p.search = Draw(random, random() % 4 ? n : 1, pool);
        }
        p.replacement = Draw(random, random() % 3);
      }
      ExpectAsReference(pairs, text, Describe(pairs, text) + " starts " + std::to_string(static_cast<int>(starts)),
                        starts);
    }
  }
}

// Needles that all begin with the same two bytes, as many as a bucket holds
// and one more (then the trie walks them), with and without a one-byte
// needle of their first byte.
TEST(ListSearch, BucketsAtTheirLimitAsTheReference) {
  std::mt19937 random(24);
  const std::size_t most = ListSearcher::kMostInBucket;
  for (const std::size_t count : {most - 1, most, most + 1}) {
    for (const bool oneByte : {false, true}) {
      // 表 (0x95 0x5C) as the two bytes, or two backslashes beside one.
      const std::string first = oneByte ? "\\\\" : "\x95\\";
      std::vector<reference::Pair> pairs;
      if (oneByte) pairs.push_back({"\\", "one"});
      std::set<std::string> seen;
      while (pairs.size() < count) {
        const std::string search = first + Draw(random, 1 + random() % 12);
        if (seen.insert(search).second) pairs.push_back({search, "#"});
      }
      for (int i = 0; i < 200; ++i) {
        std::string text;
        while (text.size() < 300) text += random() % 2 ? Draw(random, 3) : pairs[random() % pairs.size()].search;
        ExpectAsReference(pairs, text, "bucket of " + std::to_string(count) + (oneByte ? " and a byte " : " ") +
                                           std::to_string(i));
      }
    }
  }
}

// Lists made to stress the pending starts: needles that end one another,
// that are each other's prefixes, one long needle that almost matches
// everywhere beside short ones, duplicates (the first pair wins), empty
// searches (never matching), a lead byte as the last byte of a needle.
TEST(ListSearch, HardListsAsTheReference) {
  const std::string lead = "\x95";
  const std::string hyo = "\x95\x5C";
  const struct {
    std::vector<reference::Pair> pairs;
    std::string text;
  } cases[] = {
      {{{"a", "1"}, {"aa", "2"}, {"aaa", "3"}}, "aaaaaaa"},
      {{{"aaa", "3"}, {"aa", "2"}, {"a", "1"}}, "aaaaaaab"},
      {{{"a", "1"}, {std::string(40, 'a') + "Z", "long"}}, std::string(200, 'a')},
      {{{"ab", "x"}, {"b", "y"}, {"bc", "z"}}, "abcbcab"},
      {{{"b", "y"}, {"abc", "x"}}, "abcab"},
      {{{"\\", "/"}, {hyo, "hyo"}}, hyo + "\\" + lead + hyo},
      {{{"\\", "/"}}, lead + lead + lead + "\\" + hyo + "\\"},
      {{{lead, "L"}, {"\\", "/"}}, lead + "\\" + lead + lead + "\\"},
      {{{"a", "first"}, {"a", "second"}}, "aba"},
      {{{"", "never"}, {"b", "B"}}, "abab"},
      {{{"a\nb", "J"}, {"\n", "N"}}, "a\nb\na\n\nb"},
      {{{"\xB1", "k"}, {"\xB1\xB1", "kk"}}, "\xB1\xB1\xB1" + hyo},
  };
  for (const auto& c : cases) ExpectAsReference(c.pairs, c.text, Describe(c.pairs, c.text));
}

// Long texts, many pairs: the ring of pending starts wraps many times.
TEST(ListSearch, LongTextsAsTheReference) {
  std::mt19937 random(77);
  for (int i = 0; i < 40; ++i) {
    const std::string text = Draw(random, 5000 + random() % 5000);
    std::vector<reference::Pair> pairs(20 + random() % 40);
    for (auto& p : pairs) {
      const std::size_t n = 1 + random() % 12;
      p.search = text.substr(random() % (text.size() - n), n);
      p.replacement = Draw(random, random() % 3);
    }
    ExpectAsReference(pairs, text, "long case " + std::to_string(i));
  }
}

// Texts where the walk by character starts gives the rest of the text to
// the automaton partway (needles that follow the text far and then fail),
// with matches before, at and after the hand-over, and double-byte text
// around it so that the automaton must start at a character start.
TEST(ListSearch, HandsOverToTheAutomatonMidText) {
  const std::string hyo = "\x95\x5C";
  std::mt19937 random(31);
  for (int i = 0; i < 200; ++i) {
    const std::size_t run = 50 + random() % 400;
    const std::vector<reference::Pair> pairs = {
        {"a", "1"}, {std::string(30 + random() % 20, 'a') + "Z", "long"}, {"\\", "/"}, {hyo, "H"}};
    const std::string text = Draw(random, random() % 200) + std::string(run, 'a') + hyo + "\\" +
                             Draw(random, random() % 200) + "\x95" + std::string(run, 'a');
    ExpectAsReference(pairs, text, "hand-over case " + std::to_string(i));
  }
}

// A stop asked for by onMatch ends either walk at that match.
TEST(ListSearch, StopsWhereOnMatchSays) {
  const ListSearcher searcher({"a", "ab"});
  const std::string text(2000, 'a');
  for (bool automaton : {false, true}) {
    std::size_t seen = 0;
    auto upToTen = [&seen](const char*, std::size_t) { return ++seen < 10; };
    if (automaton) {
      searcher.ForEachMatchByAutomaton(text.data(), text.size(), upToTen);
    } else {
      searcher.ForEachMatch(text.data(), text.size(), upToTen);
    }
    EXPECT_EQ(seen, 10u) << (automaton ? "automaton" : "walk by starts");
  }
}

// Two walks taken side by side find what each finds alone: texts of every
// length from none to several windows, one of them often the other's
// prefix or a run that gives its rest to the automaton; and a stop asked
// for by either onMatch ends that walk alone.
TEST(ListSearch, TwoWalksAtOnceAsEachAlone) {
  std::mt19937 random(606);
  auto drawText = [&random]() {
    switch (random() % 4) {
      case 0: return Draw(random, random() % 20);
      case 1: return Draw(random, random() % 300);
      case 2: return std::string(50 + random() % 300, 'a') + Draw(random, random() % 100);
      default: return Draw(random, 1000 + random() % 3000);
    }
  };
  for (int i = 0; i < 3000; ++i) {
    const std::string first = drawText();
    const std::string second = random() % 4 ? drawText() : first.substr(0, random() % (first.size() + 1));
    std::vector<std::string> needles(1 + random() % 12);
    for (auto& n : needles) {
      const std::string& from = random() % 2 ? first : second;
      const std::size_t length = 1 + random() % (random() % 4 ? 6 : 40);
      n = from.size() > length ? from.substr(random() % (from.size() - length), length) : Draw(random, length);
    }
    if (random() % 8 == 0) needles.push_back(std::string(40, 'a') + "Z");  // reads far in runs of a
    const CharacterStarts starts = random() % 4 ? CharacterStarts::ShiftJis
                                   : random() % 2 ? CharacterStarts::EveryByte
                                                  : CharacterStarts::EvenOffset;
    const ListSearcher searcher(needles, starts);
    // Each stops after its nth match (0: never), the second often.
    const std::size_t stopFirst = random() % 3 == 0 ? 1 + random() % 40 : 0;
    const std::size_t stopSecond = random() % 2 == 0 ? 1 + random() % 40 : 0;
    auto upTo = [](const std::string& text, std::size_t stop, Matches* found) {
      return [&text, stop, found](const char* hit, std::size_t needle) {
        found->emplace_back(hit - text.data(), needle);
        return found->size() != stop;
      };
    };
    Matches wantFirst, wantSecond, gotFirst, gotSecond;
    searcher.ForEachMatch(first.data(), first.size(), upTo(first, stopFirst, &wantFirst));
    searcher.ForEachMatch(second.data(), second.size(), upTo(second, stopSecond, &wantSecond));
    searcher.ForEachMatchOfTwo(first.data(), first.size(), upTo(first, stopFirst, &gotFirst), second.data(),
                               second.size(), upTo(second, stopSecond, &gotSecond));
    const std::string what = "case " + std::to_string(i) + ": [" + first + "] and [" + second + "]";
    ASSERT_EQ(gotFirst, wantFirst) << what;
    ASSERT_EQ(gotSecond, wantSecond) << what;
  }
}

// A swap: A becomes B and B becomes A, in one pass.
TEST(ListSearch, SwapsTwoWords) {
  std::vector<std::size_t> counts;
  const reference::Replaced got =
      Replaced({{"\x8C\xA2", "\x92\xB9"}, {"\x92\xB9", "\x8C\xA2"}}, "\x8C\xA2\x82\xC6\x92\xB9", &counts);
  EXPECT_EQ(got.text, "\x92\xB9\x82\xC6\x8C\xA2");
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1}));
}

// With one needle the list search finds exactly the single search's matches.
TEST(ListSearch, OneNeedleAsTheSingleSearch) {
  std::mt19937 random(5);
  for (int i = 0; i < 5000; ++i) {
    const std::string text = Draw(random, random() % 80);
    const std::string needle = Draw(random, 1 + random() % 4);
    std::vector<long> single, list;
    DbcsSearcher(needle).ForEachMatch(text.data(), text.size(), [&](const char* hit) {
      single.push_back(static_cast<long>(hit - text.data()));
    });
    ListSearcher({needle}).ForEachMatch(text.data(), text.size(), [&](const char* hit, std::size_t) {
      list.push_back(static_cast<long>(hit - text.data()));
    });
    ASSERT_EQ(list, single) << "[" << text << "] [" << needle << "]";
  }
}

// More states than the full rows hold: the deep states' edges and failure
// links find what the reference finds.
TEST(ListSearch, StatesBeyondTheFullRows) {
  std::mt19937 random(9);
  const std::size_t rows = ListSearcher::kDenseBudgetBytes / (256 * 4);
  std::vector<reference::Pair> pairs;
  std::size_t bytes = 0;
  while (bytes < 3 * rows) {
    pairs.push_back({Draw(random, 8 + random() % 8), "#"});
    bytes += pairs.back().search.size();
  }
  for (int i = 0; i < 20; ++i) {
    std::string text;
    while (text.size() < 4000) text += random() % 3 ? Draw(random, 5) : pairs[random() % pairs.size()].search;
    ExpectAsReference(pairs, text, "deep case " + std::to_string(i));
  }
}

// More buckets than they can be numbered: keys of two one-byte characters,
// each with two needles that differ in their third byte (so that each key's
// bucket is split in three), 40,448 keys against 32,767 numbers of buckets
// and of splits. The keys past those are walked down the trie; the walk by
// starts finds what the automaton finds (itself held to the reference).
TEST(ListSearch, MoreBucketsThanNumbersAsTheAutomaton) {
  std::string singles;  // bytes that are characters of their own
  for (int b = 0x20; b < 0x7F; ++b) singles += static_cast<char>(b);
  for (int b = 0xA1; b < 0xE0; ++b) singles += static_cast<char>(b);
  std::vector<std::string> needles;
  for (const char b0 : singles) {
    for (int b1 = 0; b1 < 256; ++b1) {
      const std::string key = {b0, static_cast<char>(b1)};
      needles.push_back(key + "x");
      needles.push_back(key + "yz");
    }
  }
  const ListSearcher searcher(needles);
  std::mt19937 random(77);
  for (int i = 0; i < 4; ++i) {
    std::string text;
    while (text.size() < 30000) text += random() % 2 ? needles[random() % needles.size()] : Draw(random, 3);
    const Matches found = MatchesOf(searcher, text, false);
    ASSERT_GT(found.size(), 3000u) << i;
    ASSERT_EQ(found, MatchesOf(searcher, text, true)) << i;
  }
}

}  // namespace
