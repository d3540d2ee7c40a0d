// The recipe of an original: recorded from the pieces of a rewrite, it
// makes the original again from the new bytes, whatever the pieces (kept
// stretches split or joined, replacements empty, at the start, at the end,
// everything replaced); it is given up rather than cost more than a copy,
// and refuses new bytes it was not recorded from.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "replace/OriginalRecipe.h"

namespace {

// A rewrite as its pieces: each either a stretch of the original (offset,
// length) or new bytes.
struct Piece {
  bool ofOriginal;
  std::size_t offset, length;  // of the original
  std::string bytes;           // new
};

std::string NewBytes(const std::string& original, const std::vector<Piece>& pieces) {
  std::string out;
  for (const Piece& p : pieces) out += p.ofOriginal ? original.substr(p.offset, p.length) : p.bytes;
  return out;
}

// Records pieces over original; the recipe, or "" with *recorded false.
std::string Record(const std::string& original, const std::vector<Piece>& pieces, bool* recorded) {
  OriginalRecipeRecorder recorder(original.data(), original.size());
  for (const Piece& p : pieces) {
    if (p.ofOriginal)
      recorder.Piece(original.data() + p.offset, p.length);
    else
      recorder.Piece(p.bytes.data(), p.bytes.size());
  }
  *recorded = recorder.Finish();
  return recorder.Take();
}

// A replace-like rewrite of original: kept stretches (sometimes handed on
// in two pieces) and matched stretches replaced by random new bytes.
std::vector<Piece> RandomRewrite(std::mt19937& rng, const std::string& original, int matchOneIn) {
  std::vector<Piece> pieces;
  std::size_t at = 0;
  while (at < original.size()) {
    const std::size_t n = 1 + rng() % std::min<std::size_t>(original.size() - at, 300);
    if (rng() % matchOneIn == 0) {
      std::string replacement(rng() % 12, '\0');
      for (char& c : replacement) c = static_cast<char>(rng());
      pieces.push_back(Piece{false, 0, 0, replacement});
    } else if (n > 1 && rng() % 4 == 0) {  // one stretch in two pieces
      pieces.push_back(Piece{true, at, n / 2, {}});
      pieces.push_back(Piece{true, at + n / 2, n - n / 2, {}});
    } else {
      pieces.push_back(Piece{true, at, n, {}});
    }
    at += n;
  }
  if (rng() % 3 == 0) pieces.push_back(Piece{false, 0, 0, "tail"});
  return pieces;
}

TEST(OriginalRecipe, MakesTheOriginalAgainFromRandomRewrites) {
  std::mt19937 rng(31);
  int recordedCount = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::string original(rng() % 2000, '\0');
    for (char& c : original) c = static_cast<char>(rng() % 4 == 0 ? '\n' : 'a' + rng() % 26);
    const std::vector<Piece> pieces = RandomRewrite(rng, original, 2 + static_cast<int>(rng() % 20));
    bool recorded = false;
    const std::string recipe = Record(original, pieces, &recorded);
    if (!recorded) {
      EXPECT_TRUE(recipe.empty());
      continue;
    }
    ++recordedCount;
    EXPECT_LE(recipe.size(), original.size()) << "a recipe never costs more than a copy";
    const std::string now = NewBytes(original, pieces);
    std::string made = "stale";
    ASSERT_TRUE(MakeOriginal(recipe, now.data(), now.size(), &made)) << "trial " << trial;
    ASSERT_EQ(made, original) << "trial " << trial;
  }
  EXPECT_GT(recordedCount, 2000) << "most rewrites that keep most of their file are told by a recipe";
}

TEST(OriginalRecipe, SeedCases) {
  const std::string original = "one tanuki two tanuki three";
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    bool recorded;
  };
  const Case cases[] = {
      {"replacements inside", {{true, 0, 4, {}}, {false, 0, 0, "kitsune"}, {true, 10, 5, {}},
                               {false, 0, 0, "kitsune"}, {true, 21, 6, {}}}, true},
      {"replaced at the start and the end", {{false, 0, 0, "X"}, {true, 3, 20, {}}, {false, 0, 0, "Y"}}, true},
      {"removed, nothing new", {{true, 0, 4, {}}, {true, 10, 17, {}}}, true},
      {"a kept stretch in pieces", {{true, 0, 1, {}}, {true, 1, 1, {}}, {true, 2, 24, {}}, {false, 0, 0, "!"}}, true},
      {"all but a word replaced", {{false, 0, 0, std::string(40, 'z')}, {true, 22, 5, {}}}, true},
      {"all but a byte replaced costs more than a copy", {{false, 0, 0, "z"}, {true, 26, 1, {}}}, false},
      {"stretches out of order", {{true, 10, 5, {}}, {true, 0, 4, {}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool recorded = false;
    const std::string recipe = Record(original, c.pieces, &recorded);
    ASSERT_EQ(recorded, c.recorded);
    if (!recorded) continue;
    const std::string now = NewBytes(original, c.pieces);
    std::string made;
    ASSERT_TRUE(MakeOriginal(recipe, now.data(), now.size(), &made));
    EXPECT_EQ(made, original);
  }
}

// Where nothing of the original stays (an empty original, one replaced
// whole), the recipe would hold all of it and more: given up for a copy.
TEST(OriginalRecipe, NothingKeptIsGivenUp) {
  const struct {
    const char* original;
    std::vector<Piece> pieces;
  } cases[] = {{"", {{false, 0, 0, "new"}}}, {"gone", {}}, {"replaced whole", {{false, 0, 0, "short"}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.original);
    bool recorded = true;
    EXPECT_EQ(Record(c.original, c.pieces, &recorded), "");
    EXPECT_FALSE(recorded);
  }
}

// New bytes of another length than those recorded from are refused: the
// recipe's copies and skips must end exactly at their end.
TEST(OriginalRecipe, RefusesNewBytesItWasNotRecordedFrom) {
  const std::string original = "abc tanuki def";
  bool recorded = false;
  const std::string recipe =
      Record(original, {{true, 0, 4, {}}, {false, 0, 0, "kitsune"}, {true, 10, 4, {}}}, &recorded);
  ASSERT_TRUE(recorded);
  std::string made;
  for (const std::string now : {"abc kitsune de", "abc kitsune deff", "", "abc"}) {
    SCOPED_TRACE(now);
    EXPECT_FALSE(MakeOriginal(recipe, now.data(), now.size(), &made));
  }
  EXPECT_FALSE(MakeOriginal(recipe.substr(0, recipe.size() - 1), "abc kitsune def", 15, &made))
      << "a cut recipe";
}

}  // namespace
