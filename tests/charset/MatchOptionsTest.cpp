// The match options on a search's units and the acceptance of a match, in
// every encoding: a table of the cases that tell the options apart, the
// units and keys themselves, the backward reading of code page 932, and on
// random mixes of Japanese and Latin text the units (matched naively, the
// acceptance asked of each match) against the slow model of
// tests/common/FoldReference.h, for every combination of options.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "charset/CharacterFold.h"
#include "charset/Cp932Text.h"
#include "charset/Encoding.h"
#include "charset/MatchAcceptance.h"
#include "charset/SearchUnits.h"
#include "charset/Unicode.h"
#include "engine/CharacterRule.h"
#include "tests/common/FoldReference.h"

namespace {

constexpr FileEncoding kEncodings[] = {FileEncoding::ShiftJis, FileEncoding::Utf8, FileEncoding::Utf16Le,
                                       FileEncoding::Utf16Be};

std::string Utf8Of(const std::u32string& s) {
  std::string out;
  for (const char32_t c : s) AppendUtf8(c, out);
  return out;
}

std::u32string CodePointsOf(const std::string& utf8) {
  std::u32string out;
  char32_t c;
  for (std::size_t i = 0; i < utf8.size() && NextCodePoint(utf8, i, c);) out += c;
  return out;
}

// UTF-8 in encoding; false when code page 932 has no code for some character.
bool Encode(const std::string& utf8, FileEncoding encoding, std::string& out) {
  if (encoding == FileEncoding::ShiftJis) return Utf8ToCp932(utf8, out);
  if (!IsUtf16(encoding)) {
    out = utf8;
    return true;
  }
  std::u16string units;
  Utf8ToUtf16(utf8, units);
  out = Utf16Bytes(units, encoding == FileEncoding::Utf16Be);
  return true;
}

// A text in an encoding, with where each of its code points begins (and the end).
struct EncodedText {
  std::string bytes;
  std::vector<std::size_t> at;
};

bool EncodeText(const std::u32string& text, FileEncoding encoding, EncodedText& out) {
  out = {};
  for (const char32_t c : text) {
    std::string bytes;
    if (!Encode(Utf8Of(std::u32string(1, c)), encoding, bytes)) return false;
    out.at.push_back(out.bytes.size());
    out.bytes += bytes;
  }
  out.at.push_back(out.bytes.size());
  return true;
}

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;  // [start, end) in bytes

CharacterStarts StartsOf(FileEncoding encoding) {
  return encoding == FileEncoding::ShiftJis ? CharacterStarts::ShiftJis
         : IsUtf16(encoding)                ? CharacterStarts::EvenOffset
                                            : CharacterStarts::EveryByte;
}

// The units matched the slow way, each way in the encoding (those it has no
// code for left out), at every place a match may begin, in order; each
// match that the units make asked of the acceptance.
Spans UnitMatches(const std::string& search, const MatchOptions& options, FileEncoding encoding,
                  const std::string& text) {
  SearchUnits units;
  EXPECT_TRUE(SearchUnitsOf(search, options, units));
  std::vector<std::vector<std::string>> ways;
  for (const std::vector<std::string>& unit : units.units) {
    ways.emplace_back();
    for (const std::string& way : unit) {
      std::string bytes;
      if (Encode(way, encoding, bytes)) ways.back().push_back(bytes);
    }
  }
  MatchAcceptance acceptance(encoding, text.data(), text.size());
  Spans out;
  if (ways.empty()) return out;
  for (std::size_t start = 0; start < text.size(); ++start) {
    if (!StartsCharacter(StartsOf(encoding), text.data(), text.data() + start)) continue;
    std::size_t at = start;
    bool all = true;
    for (std::size_t k = 0; k < ways.size() && all; ++k) {
      all = false;
      for (const std::string& way : ways[k])
        if (text.compare(at, way.size(), way) == 0) {
          at += way.size();
          all = true;
          break;
        }
    }
    if (all && acceptance.Accepts(units.check, start, at)) out.push_back({start, at});
  }
  return out;
}

// The model's matches as byte spans of the encoded text.
Spans ModelMatches(const std::u32string& search, const reference::Folds& folds, const std::u32string& text,
                   const EncodedText& encoded) {
  const std::vector<std::u32string> characters = reference::CharactersOf(text, folds);
  std::vector<std::size_t> firstCodePoint{0};
  for (const std::u32string& c : characters) firstCodePoint.push_back(firstCodePoint.back() + c.size());
  Spans out;
  for (const auto& m : reference::FoldedMatches(text, search, folds))
    out.push_back({encoded.at[firstCodePoint[m.first]], encoded.at[firstCodePoint[m.first + m.second]]});
  return out;
}

reference::Folds FoldsOf(const MatchOptions& o) {
  return {o.ignoreCase, o.ignoreWidth, o.ignoreKana, o.wholeWord};
}

MatchOptions OptionsOf(unsigned bits) {
  MatchOptions o;
  o.ignoreCase = bits & 1;
  o.ignoreWidth = bits & 2;
  o.ignoreKana = bits & 4;
  o.wholeWord = bits & 8;
  return o;
}

// The text with each match of search in encoding put in brackets (as UTF-8).
std::string Bracketed(const std::string& search, const MatchOptions& options, FileEncoding encoding,
                      const std::string& text, bool* encodable) {
  const std::u32string points = CodePointsOf(text);
  EncodedText encoded;
  std::string searchBytes;
  *encodable = EncodeText(points, encoding, encoded) && Encode(search, encoding, searchBytes);
  if (!*encodable) return "";
  std::string out;
  std::size_t point = 0;
  for (const auto& span : UnitMatches(search, options, encoding, encoded.bytes)) {
    const std::size_t from = std::find(encoded.at.begin(), encoded.at.end(), span.first) - encoded.at.begin();
    const std::size_t to = std::find(encoded.at.begin(), encoded.at.end(), span.second) - encoded.at.begin();
    if (from < point || to >= encoded.at.size()) return "a match that is no run of the text's characters";
    out += Utf8Of(points.substr(point, from - point)) + "[" + Utf8Of(points.substr(from, to - from)) + "]";
    point = to;
  }
  return out + Utf8Of(points.substr(point));
}

constexpr MatchOptions kNone{};
constexpr MatchOptions kCase{true, false, false, false};
constexpr MatchOptions kWidth{false, true, false, false};
constexpr MatchOptions kKana{false, false, true, false};
constexpr MatchOptions kWord{false, false, false, true};
constexpr MatchOptions kCaseWidth{true, true, false, false};
constexpr MatchOptions kWidthKana{false, true, true, false};
constexpr MatchOptions kAll{true, true, true, true};

struct OptionCase {
  const char* search;
  MatchOptions options;
  const char* text;
  const char* bracketed;
};

TEST(MatchOptions, TellTheCasesApartInEveryEncoding) {
  const OptionCase cases[] = {
      // Whole words, by kind.
      {"cat", kWord, "concat cat cats cat_ cat1 cat.", "concat [cat] cats cat_ cat1 [cat]."},
      {"cat", kWord, "ｃａｔcat ｃａｔ", "ｃａｔcat ｃａｔ"},
      {"東京", kWord, "東京都 東京は 大東京 東京々 東京", "東京都 [東京]は 大東京 東京々 [東京]"},
      {"カナ", kWord, "カナー カナｶ カナかな ・カナ・", "カナー カナｶ [カナ]かな ・[カナ]・"},
      {"かな", kWord, "かなカナ ひかな かな。", "[かな]カナ ひかな [かな]。"},
      {"、", kWord, "東京、。、", "東京[、]。[、]"},
      {"京", kWord, "𠮷京 京𠮷 京", "𠮷京 京𠮷 [京]"},  // a kanji beyond U+FFFF
      // Case: simple pairs only.
      {"ss", kCase, "ß SS sS", "ß [SS] [sS]"},
      {"ß", kCase, "SS ss ß ẞ", "SS ss [ß] ẞ"},
      {"k", kCase, "\u212A k K", "\u212A [k] [K]"},
      {"σ", kCase, "Σ ς σ", "[Σ] ς [σ]"},
      {"ё", kCase, "Ё ё Е", "[Ё] [ё] Е"},
      {"ａ", kCase, "Ａ A ａ", "[Ａ] A [ａ]"},
      {"ａ", kNone, "Ａ A ａ", "Ａ A [ａ]"},
      // Width.
      {"ａ", kWidth, "Ａ a A", "Ａ [a] A"},
      {"a", kCaseWidth, "Ａ ａ A", "[Ａ] [ａ] [A]"},
      {" 1!", kWidth, "　１！", "[　１！]"},
      {"ｶﾞ", kWidth, "ガ ｶﾞ カ", "[ガ] [ｶﾞ] カ"},
      {"ガ", kWidth, "ｶﾞ ｶ゛ カﾞ", "[ｶﾞ] ｶ゛ カﾞ"},
      {"ﾊﾟ", kWidth, "パ バ ﾊﾞ ﾊ゜", "[パ] バ ﾊﾞ ﾊ゜"},
      {"ｶ", kWidth, "ｶﾞ ｶｷ カ ｶ゛", "ｶﾞ [ｶ]ｷ [カ] [ｶ]゛"},
      {"カ", kWidth, "ｶﾟ ｶﾞ", "[ｶ]ﾟ ｶﾞ"},
      {"ｶ", kNone, "ｶﾞ", "[ｶ]ﾞ"},
      {"ﾞ", kWidth, "ｶﾞ ｱﾞ ゛", "ｶﾞ ｱ[ﾞ] [゛]"},
      {"カﾞ", kWidth, "ｶﾞ カﾞ ｶ゛ ガ", "ｶﾞ [カﾞ] [ｶ゛] ガ"},
      {"ｰ", kWidth, "ー ｰ", "[ー] [ｰ]"},
      {"｡｢", kWidth, "。「", "[。「]"},
      // Kana, and what stays itself.
      {"あ", kKana, "ア ｱ あ", "[ア] ｱ [あ]"},
      {"あ", kWidthKana, "ｱ", "[ｱ]"},
      {"ｶﾞ", kWidthKana, "が", "[が]"},
      {"アー", kKana, "あー あｰ", "[あー] あｰ"},
      {"ゝ", kKana, "ヽ ゝ", "ヽ [ゝ]"},
      {"ヶ", kKana, "ゖ ケ", "[ゖ] ケ"},
      // All four.
      {"ｶﾞｽ", kAll, "ガス がす ｶﾞｽﾀ GAS", "[ガス] [がす] ｶﾞｽﾀ GAS"},
      {"ａｂ", kAll, "AB Ab_ aｂc", "[AB] Ab_ aｂc"},
  };
  for (const OptionCase& c : cases)
    for (const FileEncoding encoding : kEncodings) {
      bool encodable = false;
      const std::string got = Bracketed(c.search, c.options, encoding, c.text, &encodable);
      if (encodable) EXPECT_EQ(got, c.bracketed) << c.search << " in " << c.text << " as " << EncodingName(encoding);
      else EXPECT_EQ(encoding, FileEncoding::ShiftJis) << c.text;
    }
}

// The units of a search: each character with its equivalents, the typed one
// first; a half-width pair one unit under width; and whether two units can
// meet inside one character of a text.
TEST(MatchOptions, CutTheSearchIntoUnits) {
  struct UnitsCase {
    const char* search;
    MatchOptions options;
    std::vector<std::vector<std::string>> units;
    bool splitInside;
  };
  const UnitsCase cases[] = {
      {"aｶﾞ", kNone, {{"a"}, {"ｶ"}, {"ﾞ"}}, false},
      {"aｶﾞ", kCaseWidth, {{"a", "A", "Ａ", "ａ"}, {"ｶﾞ", "ガ"}}, false},
      {"Ａ", kCase, {{"Ａ", "ａ"}}, false},
      {"ガ", kAll, {{"ガ", "が", "ｶﾞ"}}, false},
      {"ヴ", kWidthKana, {{"ヴ", "ゔ", "ｳﾞ"}}, false},
      {"カﾞ", kWidth, {{"カ", "ｶ"}, {"ﾞ", "゛"}}, true},
      {"ｶ゛", kWidth, {{"ｶ", "カ"}, {"゛", "ﾞ"}}, true},
      {"ｱﾞ", kWidth, {{"ｱ", "ア"}, {"ﾞ", "゛"}}, false},
      {"ß\u212Aς", kCase, {{"ß"}, {"\u212A"}, {"ς"}}, false},
      {"ー々ゝヽ", kAll, {{"ー", "ｰ"}, {"々"}, {"ゝ"}, {"ヽ"}}, false},
      {"　~", kWidth, {{"　", " "}, {"~", "～"}}, false},
      {"", kAll, {}, false},
  };
  for (const UnitsCase& c : cases) {
    SearchUnits got;
    ASSERT_TRUE(SearchUnitsOf(c.search, c.options, got)) << c.search;
    EXPECT_EQ(got.units, c.units) << c.search;
    EXPECT_EQ(got.check.units, c.units.size()) << c.search;
    EXPECT_EQ(got.check.splitInside, c.splitInside) << c.search;
  }
  SearchUnits kept;
  kept.check.units = 7;
  EXPECT_FALSE(SearchUnitsOf("a\xFF", kAll, kept)) << "no UTF-8";
  EXPECT_EQ(kept.check.units, 7u) << "a refused search leaves the units alone";
}

// Two searches are the same under the options exactly when their keys are.
TEST(MatchOptions, KeysMakeSearchesTheSameUnderTheOptions) {
  struct KeyCase {
    const char* a;
    const char* b;
    MatchOptions options;
    bool same;
  };
  const KeyCase cases[] = {
      {"ＡＢ", "ab", kCaseWidth, true},  {"ＡＢ", "ab", kCase, false}, {"ＡＢ", "AB", kWidth, true},
      {"ｶﾞｽ", "ガス", kWidth, true},     {"ｶﾞｽ", "ガス", kNone, false}, {"ｶﾞｽ", "がす", kWidthKana, true},
      {"カﾞ", "ガ", kWidth, false},      {"ß", "ss", kCase, false},      {"ab", "ab", kNone, true},
  };
  for (const KeyCase& c : cases) {
    std::u32string a, b;
    ASSERT_TRUE(FoldedSearchKey(c.a, c.options, a));
    ASSERT_TRUE(FoldedSearchKey(c.b, c.options, b));
    EXPECT_EQ(a == b, c.same) << c.a << " / " << c.b;
  }
}

// Every character the options touch has at most four equivalents, each of
// which has the same ones, and none begins another in any encoding.
TEST(MatchOptions, EquivalentsAreClassesOfAtMostFour) {
  std::vector<std::u32string> touched;
  for (char32_t c = 0x20; c < 0x7F; ++c) touched.push_back(std::u32string(1, c));
  for (char32_t c = 0x370; c < 0x530; ++c) touched.push_back(std::u32string(1, c));
  for (char32_t c = 0x3000; c < 0x3100; ++c) touched.push_back(std::u32string(1, c));
  for (char32_t c = 0xFF01; c < 0xFFEF; ++c) touched.push_back(std::u32string(1, c));
  for (char32_t base = 0xFF66; base <= 0xFF9D; ++base)
    for (const char32_t mark : {kHalfWidthVoiced, kHalfWidthSemiVoiced})
      if (HalfWidthComposed(base, mark)) touched.push_back({base, mark});
  for (unsigned bits = 0; bits < 16; ++bits) {
    const MatchOptions o = OptionsOf(bits);
    for (const std::u32string& c : touched) {
      if (c.size() == 2 && !o.ignoreWidth) continue;
      const std::vector<std::u32string> same = EquivalentCharacters(c, o);
      ASSERT_FALSE(same.empty());
      EXPECT_EQ(same[0], c);
      EXPECT_LE(same.size(), 4u) << Utf8Of(c);
      std::vector<std::u32string> sorted = same;
      std::sort(sorted.begin(), sorted.end());
      for (const std::u32string& other : same) {
        EXPECT_EQ(FoldedCharacter(other, o), FoldedCharacter(c, o)) << Utf8Of(c) << " ~ " << Utf8Of(other);
        std::vector<std::u32string> back = EquivalentCharacters(other, o);
        std::sort(back.begin(), back.end());
        EXPECT_EQ(back, sorted) << Utf8Of(c) << " ~ " << Utf8Of(other) << " bits " << bits;
      }
      for (const FileEncoding encoding : kEncodings)
        for (const std::u32string& x : same)
          for (const std::u32string& y : same) {
            std::string bx, by;
            if (x == y || !Encode(Utf8Of(x), encoding, bx) || !Encode(Utf8Of(y), encoding, by)) continue;
            EXPECT_NE(by.compare(0, bx.size(), bx), 0) << Utf8Of(x) << " begins " << Utf8Of(y);
          }
    }
  }
}

// The code page 932 character before a position, by reading back over the
// run of lead bytes: trail bytes that are lead bytes, trail bytes that are
// ASCII, half-width kana, a known start to stop at.
TEST(MatchOptions, FindTheCp932CharacterBeforeAPosition) {
  struct BeforeCase {
    std::string bytes;
    std::size_t from, p, start;
  };
  const BeforeCase cases[] = {
      {"ab", 0, 2, 1},
      {"\x82\xA0", 0, 2, 0},                  // あ
      {"a\x82\xA0", 0, 3, 1},
      {"\x82\xA0" "A", 0, 3, 2},
      {"\x88\x9F\x81\x40", 0, 4, 2},          // 亜 and the ideographic space: every byte a lead byte
      {"\x88\x9F\x81\x40", 2, 4, 2},
      {"\x81\x81\x81\x81\x81\x81", 0, 6, 4},  // ＝＝＝
      {"\x81\x81\x81\x81\x81\x81", 0, 4, 2},
      {"\x81\x81\x81\x81\x81\x81", 4, 6, 4},
      {"\x95\x5C", 0, 2, 0},                  // 表, its trail byte a backslash
      {"\x95\x5C\x5C", 0, 3, 2},
      {"\xB6\xDE", 0, 2, 1},                  // ｶﾞ: two characters of a byte
      {"\xB6\x82\xA0", 0, 3, 1},
      {"\x82\x82\x82\xA0", 0, 4, 2},          // ぃ (8282) then あ
      {"x\x81\x81\x81\x81\x81\x81", 1, 7, 5},
  };
  for (const BeforeCase& c : cases)
    EXPECT_EQ(Cp932CharacterBefore(c.bytes.data(), c.from, c.p), c.start)
        << "p " << c.p << " from " << c.from << " of " << c.bytes.size() << " bytes";
  // A long run of lead bytes, with the start known only at the beginning.
  const std::string run(100001, '\x81');
  EXPECT_EQ(Cp932CharacterBefore(run.data(), 0, 100000), 99998u);
  EXPECT_EQ(Cp932CharacterBefore(run.data(), 1, 100001), 99999u);
}

// Whole words and half-width pairs at the edges of a code page 932 text,
// with lead bytes for trail bytes right before the match, checked in order
// and out of it, and bytes that are no character next to a match.
TEST(MatchOptions, AcceptMatchesInCp932ByTheCharactersAround) {
  SearchUnits units;
  ASSERT_TRUE(SearchUnitsOf("京", kWord, units));
  // 東京 京都 ＝京 京ｶ 京: 93 8C 8B 9E, 8B 9E 93 73, 81 81 8B 9E, 8B 9E B6, 8B 9E.
  const std::string text = "\x93\x8C\x8B\x9E \x8B\x9E\x93\x73 \x81\x81\x8B\x9E \x8B\x9E\xB6 \x8B\x9E";
  MatchAcceptance inOrder(FileEncoding::ShiftJis, text.data(), text.size());
  const std::size_t starts[] = {2, 5, 12, 15, 19};
  const bool accepted[] = {false, false, true, true, true};
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_EQ(inOrder.Accepts(units.check, starts[k], starts[k] + 2), accepted[k]) << starts[k];
  MatchAcceptance backwards(FileEncoding::ShiftJis, text.data(), text.size());
  for (std::size_t k = 5; k-- > 0;)
    EXPECT_EQ(backwards.Accepts(units.check, starts[k], starts[k] + 2), accepted[k]) << starts[k];
  EXPECT_FALSE(backwards.Accepts(units.check, 4, 4)) << "an empty match";
  EXPECT_FALSE(backwards.Accepts(units.check, 19, 22)) << "a match beyond the bytes";

  ASSERT_TRUE(SearchUnitsOf("ｶ", kAll, units));
  // ｶﾞ, ｶ before あ, ｶ after ァ, ｶ before a lone lead byte at the end.
  const std::string kana = "\xB6\xDE " "\xB6\x82\xA0" "\x83\x40\xB6 " "\xB6\x82";
  MatchAcceptance k(FileEncoding::ShiftJis, kana.data(), kana.size());
  EXPECT_FALSE(k.Accepts(units.check, 0, 1)) << "ｶ of ｶﾞ";
  EXPECT_TRUE(k.Accepts(units.check, 3, 4)) << "ｶ before あ: another kind";
  EXPECT_FALSE(k.Accepts(units.check, 8, 9)) << "ｶ after ァ: katakana both";
  EXPECT_TRUE(k.Accepts(units.check, 10, 11)) << "ｶ before a byte that is no character";
}

// Pieces of text that the options take as the same or nearly so: a random
// mix of a few groups makes texts where many searches match, some only by
// an option, some not at all by a hair (ｶ of ｶﾞ, ß and s, ς and σ).
const std::vector<std::vector<std::string>> kGroups = {
    {"a", "A", "ａ", "Ａ"},    {"b", "B", "ｂ"},         {"k", "K", "\u212A"},          {"s", "S", "ß"},
    {"か", "カ", "ｶ", "ﾞ"},       {"が", "ガ", "ｶﾞ", "ﾞ", "゛"}, {"ぱ", "パ", "ﾊﾟ", "ﾊ", "ﾟ", "ﾊﾞ"},
    {"ー", "ｰ", "ア", "あ", "ｱ"}, {"東", "京", "都", "々"},  {"ゝ", "ヽ", "ゞ"},              {" ", "　", "_", "1", "１"},
    {"Σ", "σ", "ς"},           {"Д", "д", "Ё", "ё"},    {"、", "。", "｡", "・"},        {"ヴ", "ゔ", "ｳﾞ", "ｳ"},
    {"ヷ", "ﾜﾞ", "ﾜ", "ヺ", "ｦﾞ", "ｦ"},       {"ヶ", "ゖ", "ケ"},
};

TEST(MatchOptions, AgreeWithTheFoldingModelOnRandomText) {
  std::mt19937 random(40);
  std::size_t compared = 0, matched = 0;
  for (int round = 0; round < 400; ++round) {
    const bool cp932Only = round % 2 == 0;
    std::vector<std::string> alphabet;
    for (int g = 0; g < 3; ++g) {
      const std::vector<std::string>& group = kGroups[random() % kGroups.size()];
      for (const std::string& piece : group) {
        std::string bytes;
        if (!cp932Only || Utf8ToCp932(piece, bytes)) alphabet.push_back(piece);
      }
    }
    if (alphabet.empty()) continue;
    auto draw = [&](std::size_t n) {
      std::string s;
      for (std::size_t k = 0; k < n; ++k) s += alphabet[random() % alphabet.size()];
      return s;
    };
    const std::string text = draw(24), search = draw(1 + random() % 3);
    const std::u32string textPoints = CodePointsOf(text), searchPoints = CodePointsOf(search);
    for (unsigned bits = 0; bits < 16; ++bits) {
      const MatchOptions options = OptionsOf(bits);
      for (const FileEncoding encoding : kEncodings) {
        EncodedText encoded;
        std::string searchBytes;
        if (!EncodeText(textPoints, encoding, encoded) || !Encode(search, encoding, searchBytes)) continue;
        const Spans model = ModelMatches(searchPoints, FoldsOf(options), textPoints, encoded);
        ASSERT_EQ(UnitMatches(search, options, encoding, encoded.bytes), model)
            << "search " << search << " in " << text << ", options " << bits << ", " << EncodingName(encoding);
        ++compared;
        matched += model.size();
      }
    }
  }
  // The mixes make matches to compare, not empty lists.
  EXPECT_GT(compared, 10000u);
  EXPECT_GT(matched, compared / 2);
}

}  // namespace
