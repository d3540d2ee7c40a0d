// The regular-expression pairs over every kind of text: the scan's empty
// matches and line ends, code-point ranges and classes in each encoding,
// Shift-JIS's traps, lists, refused pairs, and costly patterns.
#include "pattern/PatternSet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "charset/Cp932Text.h"
#include "charset/Unicode.h"

namespace {

using namespace std::string_literals;

// Text in kind's encoding from UTF-8 (which code page 932 must hold).
std::string In(FileEncoding encoding, const std::string& utf8) {
  if (encoding == FileEncoding::ShiftJis) {
    std::string out;
    EXPECT_TRUE(Utf8ToCp932(utf8, out)) << utf8;
    return out;
  }
  if (IsUtf16(encoding)) {
    std::u16string units;
    EXPECT_TRUE(Utf8ToUtf16(utf8, units));
    return Utf16Bytes(units, encoding == FileEncoding::Utf16Be);
  }
  return utf8;
}

PatternKind KindOf(FileEncoding encoding, PatternLineEnds lineEnds = PatternLineEnds::Text, std::string kept = "") {
  PatternKind kind;
  kind.encoding = encoding;
  kind.lineEnds = lineEnds;
  kind.keptLineEnd = std::move(kept);
  return kind;
}

std::shared_ptr<const PatternSet> Compiled(const std::vector<PatternPair>& pairs, const PatternKind& kind) {
  PatternFault fault;
  auto set = PatternSet::Compile(pairs, kind, &fault);
  EXPECT_TRUE(set) << "pair " << fault.pair << " at " << fault.at << ": " << fault.message;
  return set;
}

// The rewritten bytes, or "<too costly>" / "<stopped>".
std::string Rewritten(const PatternSet& set, const std::string& text, std::size_t* replacements = nullptr,
                      std::size_t* counts = nullptr) {
  std::string out;
  const SearchResult r =
      set.Rewrite(text.data(), text.size(), [&out](const char* p, std::size_t n) { out.append(p, n); }, counts);
  if (r.outcome == SearchOutcome::TooCostly) return "<too costly>";
  if (r.outcome == SearchOutcome::Stopped) return "<stopped>";
  if (replacements) *replacements = r.matches;
  return out;
}

std::string Rewritten(const std::string& pattern, const std::string& replacement, const std::string& text,
                      const PatternKind& kind = KindOf(FileEncoding::Utf8)) {
  auto set = Compiled({{pattern, replacement}}, kind);
  return set ? Rewritten(*set, text) : "<no set>";
}

const FileEncoding kEncodings[] = {FileEncoding::ShiftJis, FileEncoding::Utf8, FileEncoding::Utf16Le,
                                   FileEncoding::Utf16Be};

struct Case {
  const char* pattern;
  const char* replacement;
  const char* text;    // UTF-8
  const char* result;  // UTF-8
};

// Each case in every encoding and in both text forms (the text's LF, and a
// file's CR LF), the results the same characters.
void ExpectEverywhere(const Case* cases, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    for (FileEncoding e : kEncodings) {
      for (PatternLineEnds mode : {PatternLineEnds::Text, PatternLineEnds::FileCrLf}) {
        SCOPED_TRACE(std::string(c.pattern) + " -> " + c.replacement + " over " + c.text + " in " +
                     EncodingName(e) + (mode == PatternLineEnds::Text ? " (text)" : " (CR LF)"));
        auto crlf = [&](std::string s) {
          if (mode == PatternLineEnds::Text) return s;
          std::string out;
          for (char ch : s) out += ch == '\n' ? "\r\n"s : std::string(1, ch);
          return out;
        };
        EXPECT_EQ(Rewritten(c.pattern, c.replacement, In(e, crlf(c.text)), KindOf(e, mode)), In(e, crlf(c.result)));
      }
    }
  }
}

TEST(PatternSet, EmptyMatchesAsPerlAndPythonScanThem) {
  const Case cases[] = {
      {"x*", "-", "abxd", "-a-b--d-"},
      {"", "-", "ab", "-a-b-"},
      {"|a", "-", "a", "---"},
      {"a|", "-", "ba", "-b--"},
      {"^", ">", "a\nb\n", ">a\n>b\n"},
      {"^", ">", "a\n\nb", ">a\n>\n>b"},
      // No line after the last line end: $ over two lines adds two.
      {"$", ";", "a\nb\n", "a;\nb;\n"},
      {"$", ";", "a\nb", "a;\nb;"},
      {"^$", "E", "\n\n", "E\nE\n"},
      {"x*", "-", "", "-"},
      // A whole character after an empty match, never half of one.
      {"", "|", "あ字", "|あ|字|"},
      {"(?=字)", "[", "あ字", "あ[字"},
  };
  ExpectEverywhere(cases, sizeof cases / sizeof cases[0]);
}

TEST(PatternSet, RangesClassesAndEscapesMeanCodePointsInEveryEncoding) {
  const Case cases[] = {
      {"[ぁ-ん]+", "<$0>", "カナとカナかな漢字", "カナ<と>カナ<かな>漢字"},
      // Code page 932 orders kanji by reading, not by code point: 一 is
      // 88EA, 龥 is FBFC... the range is Unicode's in every file.
      {"[一-龥]+", "K", "漢字とかな、亜", "Kとかな、K"},
      {"[^ぁ-ん]", "*", "あア", "あ*"},
      {"\\x{3042}", "A", "あいあ", "AいA"},
      {"\\u3044", "I", "あい", "あI"},
      {"[\\x{30A1}-\\x{30F6}ー]+", "<$0>", "データとコード", "<データ>と<コード>"},
      {".", "_", "あｱa", "___"},
      {"\\d+", "#", "12と１２", "#と#"},
      {"\\w+", "W", "漢字ｶﾅ_1、abc", "W、W"},
      {"\\s", "_", "a b\tc　d", "a_b_c_d"},
      {"\\bab\\b", "X", "ab abc ab", "X abc X"},
      {"(?i)ａｂ", "x", "ＡＢａｂ", "xx"},
      {"\\p{Hiragana}+", "H", "かなカナ", "Hカナ"},
      {"(\\d{4})/(\\d\\d)/(\\d\\d)", "$1-$2-$3", "2026/01/04", "2026-01-04"},
      {"(\\w+),(\\w+)", "$2,$1", "甲,乙\nb,a", "乙,甲\na,b"},
      {"(?<y>\\d+)年", "${y}/", "2026年", "2026/"},
      {"(a)|b", "[$1]", "ab", "[a][]"},
      {"(\\w+)", "\\U$1\\E!", "abc ａｂｃ", "ABC! ＡＢＣ!"},
      {"(\\w)(\\w*)", "\\u$1\\L$2", "hELLO wORLD", "Hello World"},
      {"(?<=あ)い", "I", "いあい", "いあI"},
      {"a.b", "X", "a\nb", "a\nb"},
      {"(?s)a.b", "X", "a\nb", "X"},
      // A (?s) .* after assertions is searched at every place, not only at the start.
      {"(?s)(?!い).*", "X", "いbc", "いXX"},
      {"(?s)\\B.*", "X", "いbc", "いX"},
      {"(?s)$.*", ";", "ab", "ab;"},
      {"a\\nb", "X", "a\nb", "X"},
      {"b$\\n^c", "X", "ab\ncd", "aXd"},
      {"x", "1\\n2", "axb", "a1\n2b"},
  };
  ExpectEverywhere(cases, sizeof cases / sizeof cases[0]);
}

TEST(PatternSet, ShiftJisMatchesOnlyWholeCharactersAndKeepsItsBytes) {
  const PatternKind sjis = KindOf(FileEncoding::ShiftJis);
  struct ByteCase {
    const char* name;
    const char* pattern;
    const char* replacement;
    std::string text, result;
  };
  const ByteCase cases[] = {
      // 表 is 95 5C, ソ 83 5C: their second bytes are no backslash.
      {"0x5C second bytes", "\\\\", "/", "\x95\x5C\\\x83\x5C"s, "\x95\x5C/\x83\x5C"s},
      {"a character class of ASCII", "[\\\\\\x5C]+", "/", "\x95\x5C\x83\x5C"s, "\x95\x5C\x83\x5C"s},
      // 、 is 81 41: its second byte is no A.
      {"no A in 、", "A", "a", "\x81\x41"s, "\x81\x41"s},
      {"half-width katakana are single bytes", "A", "a", "\xB1" "A"s, "\xB1" "a"s},
      {"half-width katakana by range", "[ｱ-ﾝ]+", "k", "\xB1\xB2" "A"s, "kA"s},
      // A lone lead byte before an LF is a character of its own: . never takes the LF.
      {"a lead byte before LF", ".", "_", "\x81\n\x81"s, "_\n_"s},
      {"a lead byte before LF, $", "$", ";", "a\x81\nb"s, "a\x81;\nb;"s},
      // 纊 has two codes, ED40 (NEC) and FA5C (IBM): each matches, each is kept.
      {"duplicate codes", "纊", "X", "\xED\x40\xFA\x5C"s, "XX"s},
      {"duplicate codes kept outside matches", "a", "b", "\xED\x40" "a\xFA\x5C"s, "\xED\x40" "b\xFA\x5C"s},
      {"duplicate codes kept in groups", "(.)a", "$1$1", "\xFA\x5C" "a"s, "\xFA\x5C\xFA\x5C"s},
      {"∵ by its code point", "\\x{2235}", "X", "\x81\xE6\x87\x9A"s, "XX"s},
      // The replacement is written in code page 932.
      {"replacement in the file's encoding", "a", "表", "a"s, "\x95\x5C"s},
  };
  for (const ByteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Rewritten(c.pattern, c.replacement, c.text, sjis), c.result);
  }
}

TEST(PatternSet, KeptLineEndsAreEachOneLineEndAndReplacementsTakeTheFilesOwn) {
  const PatternKind kept = KindOf(FileEncoding::ShiftJis, PatternLineEnds::Kept, "\r\n");
  // $ never falls between a CR and its LF; a lone CR and an LF are line ends too.
  EXPECT_EQ(Rewritten("$", ";", "a\r\nb\nc\rd", kept), "a;\r\nb;\nc;\rd;");
  EXPECT_EQ(Rewritten("^", ">", "a\r\nb\nc\rd", kept), ">a\r\n>b\n>c\r>d");
  EXPECT_EQ(Rewritten("\\n", "|", "a\r\nb\nc\rd", kept), "a|b|c|d");
  EXPECT_EQ(Rewritten("(?s)b.c", "X", "ab\r\ncd", kept), "aXd");
  EXPECT_EQ(Rewritten("b", "1\\n2", "abc", kept), "a1\r\n2c");
  const PatternKind keptLf16 = KindOf(FileEncoding::Utf16Le, PatternLineEnds::Kept, "\n\0"s);
  EXPECT_EQ(Rewritten("b", "1\\n2", In(FileEncoding::Utf16Le, "abc"), keptLf16), In(FileEncoding::Utf16Le, "a1\n2c"));
  // In a file in text form, a CR LF is one line end and a lone CR is a character.
  const PatternKind crlf = KindOf(FileEncoding::Utf8, PatternLineEnds::FileCrLf);
  EXPECT_EQ(Rewritten("$", ";", "a\r\nb\rc\r\n", crlf), "a;\r\nb\rc;\r\n");
  EXPECT_EQ(Rewritten("b.c", "X", "a\r\nb\rc\r\n", crlf), "a\r\nX\r\n");
}

TEST(PatternSet, AByteOrderMarkStandsOutsideTheText) {
  const std::string marked = "\xEF\xBB\xBF" "ab";
  EXPECT_EQ(Rewritten("^", ">", marked, KindOf(FileEncoding::Utf8Bom)), "\xEF\xBB\xBF>ab");
  const std::string marked16 = "\xFF\xFE" + In(FileEncoding::Utf16Le, "ab");
  EXPECT_EQ(Rewritten("^a", "x", marked16, KindOf(FileEncoding::Utf16Le)), "\xFF\xFE" + In(FileEncoding::Utf16Le, "xb"));
}

TEST(PatternSet, AListTakesTheLeftmostMatchThenTheEarlierPairEachWithItsOwnGroups) {
  const PatternKind utf8 = KindOf(FileEncoding::Utf8);
  auto set = Compiled({{"(b)(c)", "[$2]"}, {"(a)b", "<$1>"}, {"ab", "never"}, {"(c)", "($1)"}}, utf8);
  ASSERT_TRUE(set);
  std::size_t counts[4] = {};
  std::size_t replacements = 0;
  // At 0 the second and third pairs both match: the second wins; the
  // first pair's bc overlaps it and is searched again after it.
  EXPECT_EQ(Rewritten(*set, "abc bc c", &replacements, counts), "<a>(c) [c] (c)");
  EXPECT_EQ(replacements, 4u);
  EXPECT_EQ(counts[0], 1u);
  EXPECT_EQ(counts[1], 1u);
  EXPECT_EQ(counts[2], 0u);
  EXPECT_EQ(counts[3], 2u);
  // An earlier pair's empty match wins at its place, as in an alternation.
  auto empty = Compiled({{"x*", "-"}, {"a", "A"}}, utf8);
  ASSERT_TRUE(empty);
  EXPECT_EQ(Rewritten(*empty, "ab"), "-A-b-");
}

TEST(PatternSet, MoreMatchesThanTheRecordHoldsAreRewrittenAlike) {
  // 300,000 matches: more than the record of a rewrite keeps for a text this
  // size, so the pieces come from a second search.
  std::string text, expected;
  for (int i = 0; i < 100000; ++i) {
    text += "ab表";
    expected += "BA表";
  }
  const PatternKind sjis = KindOf(FileEncoding::ShiftJis);
  auto set = Compiled({{"(a)(b)", "\\U$2$1"}, {"表", "表"}}, sjis);
  ASSERT_TRUE(set);
  std::size_t counts[2] = {};
  std::size_t replacements = 0;
  EXPECT_EQ(Rewritten(*set, In(FileEncoding::ShiftJis, text), &replacements, counts), In(FileEncoding::ShiftJis, expected));
  EXPECT_EQ(replacements, 200000u);
  EXPECT_EQ(counts[0], 100000u);
  EXPECT_EQ(counts[1], 100000u);
}

TEST(PatternSet, EachMatchAndTheFirstMatchAreTheRewritesInTheTextsBytes) {
  const PatternKind sjis = KindOf(FileEncoding::ShiftJis, PatternLineEnds::FileCrLf);
  auto set = Compiled({{"字+", "x"}, {"$", ";"}}, sjis);
  ASSERT_TRUE(set);
  const std::string text = In(FileEncoding::ShiftJis, "a字字\r\nb字\r\n");
  std::vector<std::size_t> seen;
  const SearchResult all = set->ForEachMatch(text.data(), text.size(), [&](std::size_t s, std::size_t n, std::size_t pair) {
    seen.insert(seen.end(), {s, n, pair});
    return true;
  });
  EXPECT_EQ(all.outcome, SearchOutcome::Done);
  EXPECT_EQ(all.matches, 4u);
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 4, 0, 5, 0, 1, 8, 2, 0, 10, 0, 1}));
  std::size_t calls = 0;
  set->ForEachMatch(text.data(), text.size(), [&](std::size_t, std::size_t, std::size_t) { return ++calls < 2; });
  EXPECT_EQ(calls, 2u);
  std::size_t start = 99, length = 99;
  const SearchResult first = set->FirstMatch(text.data(), text.size(), &start, &length);
  EXPECT_EQ(first.matches, 1u);
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(length, 4u);
  const std::string none = "abc";
  EXPECT_EQ(Compiled({{"z", ""}}, sjis)->FirstMatch(none.data(), none.size(), &start, &length).matches, 0u);
}

TEST(PatternSet, ABadPairIsRefusedNamingItsPairAndWhere) {
  struct Refusal {
    std::vector<PatternPair> pairs;
    FileEncoding encoding;
    PatternFault::Kind kind;
    std::size_t pair, at;
  };
  const Refusal cases[] = {
      {{{"a(b", "x"}}, FileEncoding::Utf8, PatternFault::Kind::BadPattern, 0, 1},
      {{{"ok", ""}, {"(a)(b", "x"}}, FileEncoding::Utf8, PatternFault::Kind::BadPattern, 1, 3},
      {{{"あい)う", "x"}}, FileEncoding::Utf8, PatternFault::Kind::BadPattern, 0, 2},
      {{{"\\p{Hirag}x", "x"}}, FileEncoding::Utf8, PatternFault::Kind::BadPattern, 0, 8},
      {{{"[b-a]", "x"}}, FileEncoding::Utf8, PatternFault::Kind::BadPattern, 0, 3},
      {{{"(a)", "$2"}}, FileEncoding::Utf8, PatternFault::Kind::NoSuchGroup, 0, 0},
      {{{"(a)", "x\\2"}}, FileEncoding::Utf8, PatternFault::Kind::NoSuchGroup, 0, 1},
      {{{"(?<n>a)", "${m}"}}, FileEncoding::Utf8, PatternFault::Kind::NoSuchGroup, 0, 0},
      {{{"a", "x${1"}}, FileEncoding::Utf8, PatternFault::Kind::BadReplacement, 0, 1},
      // Code page 932 has no 😀: the Shift-JIS files cannot take this replacement.
      {{{"a", "ab😀"}}, FileEncoding::ShiftJis, PatternFault::Kind::NotWritable, 0, 2},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.pairs.back().pattern + " -> " + c.pairs.back().replacement);
    PatternFault fault;
    EXPECT_FALSE(PatternSet::Compile(c.pairs, KindOf(c.encoding), &fault));
    EXPECT_EQ(fault.kind, c.kind);
    EXPECT_EQ(fault.pair, c.pair);
    EXPECT_EQ(fault.at, c.at);
    if (c.kind == PatternFault::Kind::BadPattern) {
      EXPECT_FALSE(fault.message.empty());
    }
  }
  // The same replacement is fine in UTF-8, and a pattern holding 😀 is fine
  // for Shift-JIS: it matches nothing there.
  EXPECT_TRUE(PatternSet::Compile({{"a", "ab😀"}}, KindOf(FileEncoding::Utf8)));
  EXPECT_EQ(Rewritten("😀|a", "b", "a", KindOf(FileEncoding::ShiftJis)), "b");
}

TEST(PatternSet, ACostlySearchLeavesTheTextAsItWasWithinATimeBound) {
  const std::string as(1 << 20, 'a');
  const std::string costly[] = {"(a+)+$", "(?:a|aa)+c", "(a|a)+$"};
  for (const std::string& pattern : costly) {
    SCOPED_TRACE(pattern);
    auto set = Compiled({{pattern, "X"}}, KindOf(FileEncoding::Utf8));
    ASSERT_TRUE(set);
    const std::string text = as + "b!";
    bool emitted = false;
    const auto t0 = std::chrono::steady_clock::now();
    const SearchResult r =
        set->Rewrite(text.data(), text.size(), [&](const char*, std::size_t) { emitted = true; });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(r.outcome, SearchOutcome::TooCostly);
    EXPECT_FALSE(emitted);
    // A loose bound: the budget is a fraction of a second per call.
    EXPECT_LT(seconds, 30.0);
  }
  // A pattern that backtracks over each line, but not without bound, is done.
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += std::string(200, 'a') + "\n";
  EXPECT_EQ(Rewritten("a*a*a*b", "X", lines), lines);
}

TEST(PatternSet, AStopIsAskedWithinALongSearch) {
  // Each place backtracks over the rest of its line of letters: no single
  // place runs out of its budget, but calls over many places do, again and
  // again.
  std::string text;
  for (int i = 0; i < 80; ++i) text += std::string(100000, 'a') + "\n";
  auto set = Compiled({{"\\w+\\s\\d", "X"}}, KindOf(FileEncoding::Utf8));
  ASSERT_TRUE(set);
  int asked = 0;
  WorkStop stop([&] { return ++asked >= 1; });
  bool emitted = false;
  const SearchResult r =
      set->Rewrite(text.data(), text.size(), [&](const char*, std::size_t) { emitted = true; }, nullptr, &stop);
  EXPECT_EQ(r.outcome, SearchOutcome::Stopped);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(emitted);
  // Without a stop the same search ends as too costly, not as a match.
  EXPECT_EQ(Rewritten(*set, text), "<too costly>");
  // Many cheap matches: the stop is asked as they pass.
  auto cheap = Compiled({{"a", "b"}}, KindOf(FileEncoding::Utf8));
  int cheapAsked = 0;
  WorkStop stopCheap([&] { return ++cheapAsked >= 2; });
  EXPECT_EQ(cheap->Rewrite(text.data(), text.size(), [](const char*, std::size_t) {}, nullptr, &stopCheap).outcome,
            SearchOutcome::Stopped);
  EXPECT_EQ(cheapAsked, 2);
}

}  // namespace
