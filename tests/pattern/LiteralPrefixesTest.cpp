// The plain beginnings of patterns: what every match must begin with, or
// none where the pattern's text does not show it.
#include "pattern/LiteralPrefixes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LiteralPrefixes, ReadsThePlainBeginningOfEachBranch) {
  struct Case {
    const char* pattern;
    std::vector<std::string> prefixes;  // empty: none
  };
  const Case cases[] = {
      {"関数の", {"関数の"}},
      {"(関数|変数)の", {"関数の", "変数の"}},
      {"(?:関数|変数)の$", {"関数の", "変数の"}},
      {"a|b", {"a", "b"}},
      {"((a|b)c|d)e", {"ace", "bce", "de"}},
      {"(?<n>ab)c", {"abc"}},
      {"\\.x\\$", {".x$"}},
      // Up to what a quantifier makes optional or repeated.
      {"ab?c", {"a"}},
      {"abc+", {"ab"}},
      {"ab{2}", {"a"}},
      {"(ab|cd)*e", {}},
      {"a*b", {}},
      // Up to the first thing that is not plain; a group not read whole ends it.
      {"(a|b.c)d", {"a", "b"}},
      {"ab[cd]", {"ab"}},
      {"ab\\d", {"ab"}},
      {"x(?s).*", {"x"}},
      {"ab(?i)c|d", {"ab", "d"}},
      {"a(?=b)", {"a"}},
      // No plain beginning in some branch: none.
      {"[ab]c", {}},
      {".a", {}},
      {"^a", {}},
      {"\\ba", {}},
      {"\\x{3042}", {}},
      {"(?i)ab", {}},
      {"a|(?i)b", {}},
      {"a|", {}},
      {"(|a)b", {}},
      {"(?<=a)b", {}},
      {"(?!a)b", {}},
      // Forms the reader does not follow, anywhere.
      {"(?x)a b", {}},
      {"ab(?ix)c#|d", {}},
      {"a(?#c)", {}},
      {"\\Qa", {}},
      {"a[[:alpha:]]", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string> prefixes;
    const bool found = LiteralPrefixes(c.pattern, prefixes);
    EXPECT_EQ(found, !c.prefixes.empty());
    if (found) {
      EXPECT_EQ(prefixes, c.prefixes);
    }
  }
}

TEST(LiteralPrefixes, StopsBeforeTooManyTexts) {
  std::string pattern;
  for (int i = 0; i < 9; ++i) pattern += "(a|b)";  // 512 texts
  std::vector<std::string> prefixes;
  ASSERT_TRUE(LiteralPrefixes(pattern, prefixes));
  EXPECT_LE(prefixes.size(), kMostLiteralPrefixes);
  for (const std::string& p : prefixes) EXPECT_EQ(p.size(), 6u);  // the first six groups: 64 texts
}

}  // namespace
