// A pattern's literal character under the match options: the pattern text
// for a table of characters, and, compiled by Oniguruma with the case fold
// it asks for, the same matches in random text as the literal search of
// that character with the same options (its units and their acceptance).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "charset/MatchAcceptance.h"
#include "charset/PatternCharacter.h"
#include "charset/SearchUnits.h"
#include "charset/Unicode.h"
#include "tests/charset/OnigurumaMatches.h"

namespace {

// Checks PatternCharacter against a table of pattern texts, then by running its patterns through
// Oniguruma over random text and comparing the spans with a literal search built on SearchUnitsOf
// and MatchAcceptance. Both sides list begin and end byte offsets in ascending order of start,
// overlaps included, so the lists compare directly.
constexpr MatchOptions kNone{};
constexpr MatchOptions kCase{true, false, false, false};
constexpr MatchOptions kWidth{false, true, false, false};
constexpr MatchOptions kKana{false, false, true, false};
constexpr MatchOptions kCaseWidth{true, true, false, false};
constexpr MatchOptions kWidthKana{false, true, true, false};

std::u32string CodePointsOf(const std::string& utf8) {
  std::u32string out;
  char32_t c;
  for (std::size_t i = 0; i < utf8.size() && NextCodePoint(utf8, i, c);) out += c;
  return out;
}

TEST(PatternCharacter, WritesTheEquivalentsAsPatternText) {
  struct PatternCase {
    const char* character;
    MatchOptions options;
    const char* text;
  };
  // With case alone an ASCII letter stays bare, as the compile option folds it; σ and Ａ lie
  // outside ASCII folding and need a class. ｶﾞ counts as one ガ under the width option, so カ must
  // not match its ｶ, hence (?!ﾞ), and a lone ﾞ must not match after a kana it joins, hence the
  // lookbehind.
  const PatternCase cases[] = {
      {"東", kCaseWidth, "東"},
      {"a", kNone, "a"},
      {"a", kCase, "a"},  // the fold's
      {"A", kCase, "A"},
      {"a", kCaseWidth, "[aＡａ]"},
      {"Ａ", kCase, "[Ａａ]"},
      {"σ", kCase, "[σΣ]"},
      {"ß", kCase, "ß"},
      {".", kWidth, "[\\.．]"},
      {"\\", kWidth, "[\\\\＼]"},
      {" ", kWidth, "[\\ 　]"},
      {"^", kNone, "\\^"},
      {"ア", kKana, "[アあ]"},
      {"ガ", kWidthKana, "(?:[ガが]|ｶﾞ)"},
      {"ｶﾞ", kWidth, "(?:ガ|ｶﾞ)"},
      {"カ", kWidth, "(?:カ|ｶ(?!ﾞ))"},
      {"ハ", kWidth, "(?:ハ|ﾊ(?![ﾞﾟ]))"},
      {"ｱ", kWidth, "[ｱア]"},
      {"ｶ", kNone, "ｶ"},
      {"゛", kWidth, "(?:゛|(?<![ｦｳｶ-ﾄﾊ-ﾎﾜ])ﾞ)"},
      {"ﾟ", kWidth, "(?:゜|(?<![ﾊ-ﾎ])ﾟ)"},
      {"", kWidth, ""},
  };
  for (const PatternCase& c : cases)
    EXPECT_EQ(PatternCharacter(CodePointsOf(c.character), c.options), c.text) << c.character;
  EXPECT_EQ(PatternCaseFoldFor(kCase), PatternCaseFold::AsciiLetters);
  EXPECT_EQ(PatternCaseFoldFor(kWidthKana), PatternCaseFold::AsWritten);
}

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

// The literal search of the same character, in UTF-8.
Spans LiteralMatches(const std::string& search, const MatchOptions& options, const std::string& text) {
  SearchUnits units;
  // EXPECT, since ASSERT_TRUE cannot stand in a function that returns a value.
  EXPECT_TRUE(SearchUnitsOf(search, options, units));
  MatchAcceptance acceptance(FileEncoding::Utf8, text.data(), text.size());
  Spans out;
  for (std::size_t start = 0; start < text.size(); ++start) {
    std::size_t at = start;
    // Without this an empty unit list would pass the loop as a match.
    bool all = !units.units.empty();
    for (std::size_t k = 0; k < units.units.size() && all; ++k) {
      all = false;
      // The first way that fits is taken and never reconsidered, so the order of the ways matters.
      for (const std::string& way : units.units[k])
        if (text.compare(at, way.size(), way) == 0) {
          // Moves only past bytes that matched, so at never exceeds text.size(), beyond which
          // compare would throw.
          at += way.size();
          all = true;
          break;
        }
    }
    if (all && acceptance.Accepts(units.check, start, at)) out.push_back({start, at});
  }
  return out;
}

TEST(PatternCharacter, MatchesAsTheLiteralSearchDoes) {
  const std::vector<std::string> pieces = {
      "a", "A", "ａ", "Ａ", "k", "K", "\u212A", "s", "S", "ß", "σ", "Σ", "ς", "ё", "Ё", "東", ".", "．", "\\",
      "[", "]", "-", "^", " ", "　", "か", "カ", "ｶ", "が", "ガ", "ﾞ", "゛", "ﾊ", "ﾟ", "゜", "パ", "ぱ", "ｱ", "ア",
      "あ", "ー", "ｰ", "ヴ", "ゔ", "ｳ", "ﾜ", "ヷ", "ｦ", "ヺ"};
  // The fixed seed gives the same text on each run, so a failure can be repeated.
  std::mt19937 random(2);
  std::string text;
  for (int k = 0; k < 3000; ++k) text += pieces[random() % pieces.size()];
  std::vector<std::string> characters = pieces;
  // Added to the searches only; the text gets such pairs when ﾞ or ﾟ happens to follow a kana.
  characters.insert(characters.end(), {"ｶﾞ", "ﾊﾟ", "ｳﾞ", "ﾜﾞ", "ｦﾞ"});
  // Bit 1 is case, 2 width, 4 kana: options 5 in a failure message means case and kana.
  for (unsigned bits = 0; bits < 8; ++bits) {
    const MatchOptions options{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, false};
    for (const std::string& c : characters) {
      if (!options.ignoreWidth && CodePointsOf(c).size() > 1) continue;  // two characters then
      const std::string pattern = PatternCharacter(CodePointsOf(c), options);
      Spans found;
      ASSERT_TRUE(onig_test::MatchesAtEachStart(
          pattern, PatternCaseFoldFor(options) == PatternCaseFold::AsciiLetters, text, found))
          << pattern;
      EXPECT_EQ(found, LiteralMatches(c, options, text)) << c << " as " << pattern << ", options " << bits;
    }
  }
}

}  // namespace
