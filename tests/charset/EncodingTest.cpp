// The encoding rule on a table of files: what auto detection tells, what a
// fixed choice makes of the same bytes, and whether the text-form scan that
// learns it while reading calls the file text at all. The scan is fed the
// bytes cut at every place, as the reader's blocks may cut them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "charset/Encoding.h"
#include "charset/Utf8Blocks.h"
#include "tests/common/Reference.h"
#include "textfile/TextRules.h"

namespace {

using namespace std::string_literals;

// 日本語のテキスト in Shift-JIS and in UTF-8.
const std::string kShiftJis = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\r\n";
const std::string kUtf8 =
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\r\n";

struct DetectCase {
  const char* name;
  std::string bytes;
  FileEncoding automatic;  // by the rule
  FileEncoding fixedUtf8;  // with UTF-8 chosen
  bool text;               // the scan finds no NUL
};

void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

class Detection : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detection, FollowsTheRuleAndTheChoice) {
  const DetectCase& c = GetParam();
  const char* b = c.bytes.data();
  const std::size_t n = c.bytes.size();
  EXPECT_EQ(DetectEncoding(b, n), c.automatic);
  EXPECT_EQ(DetectEncoding(b, n, EncodingChoice::Utf8), c.fixedUtf8);
  EXPECT_EQ(DetectEncoding(b, n, EncodingChoice::ShiftJis), FileEncoding::ShiftJis);
}

TEST_P(Detection, IsLearnedByTheTextFormScanWhereverTheBlocksAreCut) {
  const DetectCase& c = GetParam();
  const char* b = c.bytes.data();
  const std::size_t n = c.bytes.size();
  for (std::size_t cut = 0; cut <= n; ++cut) {
    FormScanner scanner(true);
    scanner.Feed(b, cut);
    scanner.Feed(b + cut, n - cut);
    EXPECT_EQ(EncodingOf(b, n, scanner.Utf8(), EncodingChoice::Auto), c.automatic) << "cut at " << cut;
    EXPECT_EQ(scanner.Form() != FileForm::NotText, c.text) << "cut at " << cut;
  }
  // Unasked, the scan checks nothing: only a mark can tell UTF-8.
  FormScanner unasked;
  unasked.Feed(b, n);
  const FileEncoding e = EncodingOf(b, n, unasked.Utf8(), EncodingChoice::Auto);
  EXPECT_TRUE(e == c.automatic || (e == FileEncoding::ShiftJis && c.automatic == FileEncoding::Utf8));
}

using E = FileEncoding;

INSTANTIATE_TEST_SUITE_P(
    Files, Detection,
    ::testing::Values(
        DetectCase{"Empty", "", E::ShiftJis, E::Utf8, true},
        DetectCase{"AsciiOnly", "plain text\r\n", E::ShiftJis, E::Utf8, true},
        DetectCase{"ShiftJisJapanese", kShiftJis, E::ShiftJis, E::Utf8, true},
        DetectCase{"HalfWidthKatakana", "\xB1\xB2\r\n", E::ShiftJis, E::Utf8, true},
        DetectCase{"Utf8Japanese", kUtf8, E::Utf8, E::Utf8, true},
        DetectCase{"Utf8AfterALongAsciiRun", "0123456789abcdefghij" + kUtf8, E::Utf8, E::Utf8, true},
        DetectCase{"Utf8WithMark", "\xEF\xBB\xBF" + kUtf8, E::Utf8Bom, E::Utf8Bom, true},
        DetectCase{"MarkAloneDecides", "\xEF\xBB\xBF" "abc" + kShiftJis, E::Utf8Bom, E::Utf8Bom, true},
        DetectCase{"MarkOnly", "\xEF\xBB\xBF", E::Utf8Bom, E::Utf8Bom, true},
        // ﾂｱ is C2 B1 in Shift-JIS: a well-formed UTF-8 pair (U+00B1).
        DetectCase{"ShiftJisThatIsValidUtf8", "\xC2\xB1\r\n", E::Utf8, E::Utf8, true},
        DetectCase{"ShiftJisAfterUtf8", kUtf8 + kShiftJis, E::ShiftJis, E::Utf8, true},
        DetectCase{"FourByteSequence", "\xF0\x9F\x98\x80", E::Utf8, E::Utf8, true},
        DetectCase{"OverlongTwoBytes", "\xC0\xAF", E::ShiftJis, E::Utf8, true},
        DetectCase{"OverlongThreeBytes", "\xE0\x80\xAF", E::ShiftJis, E::Utf8, true},
        DetectCase{"Surrogate", "\xED\xA0\x80", E::ShiftJis, E::Utf8, true},
        DetectCase{"BeyondU10FFFF", "\xF4\x90\x80\x80", E::ShiftJis, E::Utf8, true},
        DetectCase{"CutByTheEnd", kUtf8 + "\xE6\x97", E::ShiftJis, E::Utf8, true},
        DetectCase{"LoneContinuationByte", "a\x80" "b", E::ShiftJis, E::Utf8, true},
        DetectCase{"Utf16LeWithMark", "\xFF\xFE" "a\0\r\0\n\0"s, E::Utf16Le, E::Utf8, false},
        DetectCase{"Utf16BeWithMark", "\xFE\xFF\0a\0\r\0\n"s, E::Utf16Be, E::Utf8, false},
        DetectCase{"Utf16LeMarkOnly", "\xFF\xFE", E::Utf16Le, E::Utf8, true},
        // Without a mark, UTF-16 is bytes with NULs: not text.
        DetectCase{"Utf16LeWithoutMark", "a\0b\0\r\0\n\0"s, E::ShiftJis, E::Utf8, false},
        DetectCase{"Utf16JapaneseWithoutMark", "\xE5\x65\x2C\x67"s, E::ShiftJis, E::Utf8, true},
        DetectCase{"NulInUtf8", "\0\xE6\x97\xA5"s, E::Utf8, E::Utf8, false},
        DetectCase{"NulInShiftJis", kShiftJis + "\0"s, E::ShiftJis, E::Utf8, false}),
    [](const ::testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.name); });

// The ways the UTF-8 check can take whole blocks of 64 bytes: none (byte by
// byte), SSE2, AVX2; each is held against the rule where this build and
// processor have it.
struct BlocksWay {
  const char* name;
  Utf8BlocksWay way;
};

void PrintTo(const BlocksWay& w, std::ostream* os) { *os << w.name; }

std::vector<BlocksWay> BlocksWays() {
  std::vector<BlocksWay> ways{{"ByteByByte", nullptr}};
#ifdef SOLMINA_SSE2
  ways.push_back({"Sse2", Utf8BlocksWellFormedSse2});
#endif
#ifdef SOLMINA_AVX2
  if (CpuHasAvx2()) ways.push_back({"Avx2", Utf8BlocksWellFormedAvx2});
#endif
  return ways;
}

// What the check of bytes tells after they are fed in pieces ending at the
// given places (ascending, each at most s.size()), the rest after the last.
bool CheckedInPieces(Utf8BlocksWay way, const std::string& s, std::initializer_list<std::size_t> ends) {
  Utf8Check check(way);
  std::size_t at = 0;
  for (std::size_t end : ends) {
    check.Feed(s.data() + at, end - at);
    at = end;
  }
  check.Feed(s.data() + at, s.size() - at);
  return check.WellFormedWithSequence();
}

bool ByTheRule(const std::string& s) {
  bool saw = false;
  return reference::Utf8WellFormed(s, &saw) && saw;
}

// The check against a literal reading of the Unicode table of well-formed
// byte sequences, on random stretches long enough to be taken 64 bytes at a
// time: sequences of every length with the edge values of their second
// bytes, ASCII runs, and now and then one corrupted byte, fed whole, cut at
// a random place and cut in three. Each set of leads: every kind of them;
// and only those of text without the rarer leads (C0, C1, E0, ED, F0..FF),
// as Japanese text is, whose blocks take the check's shorter way.
class Utf8CheckByLeads
    : public ::testing::TestWithParam<std::tuple<BlocksWay, std::vector<unsigned char>>> {};

TEST_P(Utf8CheckByLeads, AsTheTableOfWellFormedSequences) {
  std::mt19937 random(8);
  const Utf8BlocksWay way = std::get<0>(GetParam()).way;
  const std::vector<unsigned char>& leads = std::get<1>(GetParam());
  const unsigned char seconds[] = {0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF};
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    const std::size_t target = random() % 400;
    while (s.size() < target) {
      if (random() % 3 == 0) {
        s.append(1 + random() % 20, static_cast<char>('a' + random() % 26));
        continue;
      }
      const unsigned char lead = leads[random() % leads.size()];
      const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      s.push_back(static_cast<char>(lead));
      s.push_back(static_cast<char>(seconds[random() % sizeof seconds]));
      for (std::size_t k = 2; k < length; ++k) s.push_back(static_cast<char>(0x80 + random() % 0x40));
    }
    if (!s.empty() && random() % 4 == 0) s[random() % s.size()] = static_cast<char>(random() % 256);
    if (!s.empty() && random() % 8 == 0) s.resize(random() % s.size());  // cut a sequence, maybe
    const bool want = ByTheRule(s);
    ASSERT_EQ(CheckedInPieces(way, s, {}), want) << "case " << i;
    std::size_t cut = s.empty() ? 0 : random() % s.size();
    ASSERT_EQ(CheckedInPieces(way, s, {cut}), want) << "case " << i << " cut at " << cut;
    std::size_t second = cut + random() % (s.size() - cut + 1);
    ASSERT_EQ(CheckedInPieces(way, s, {cut, second}), want)
        << "case " << i << " cut at " << cut << " and " << second;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Leads, Utf8CheckByLeads,
    ::testing::Combine(::testing::ValuesIn(BlocksWays()),
                       ::testing::Values(std::vector<unsigned char>{0xC2, 0xDF, 0xE0, 0xE3, 0xED, 0xEF, 0xF0,
                                                                    0xF3, 0xF4},
                                         std::vector<unsigned char>{0xC2, 0xDF, 0xE3, 0xE9, 0xEF})),
    [](const ::testing::TestParamInfo<std::tuple<BlocksWay, std::vector<unsigned char>>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param).size() > 5 ? "EveryLead" : "JapaneseLeads");
    });

// The edges of the table, one at a time, in Japanese text in UTF-8: each
// put at every place of the first blocks (so that it meets every offset of
// a 16-, 32- and 64-byte vector and every block's end) and the bytes fed
// whole and in two pieces cut at every place.
class Utf8CheckSeeds : public ::testing::TestWithParam<BlocksWay> {};

TEST_P(Utf8CheckSeeds, AtEveryPlaceAndEveryCut) {
  const Utf8BlocksWay way = GetParam().way;
  const char* const seeds[] = {
      "\xE3\x81\x82",          // あ: well formed
      "\xE3\x81",               // cut: ill formed
      "\x80",                   // a lone continuation byte
      "\xC2\x80", "\xDF\xBF",   // the ends of two bytes
      "\xC0\x80", "\xC1\xBF",   // overlong two bytes
      "\xE0\xA0\x80",          // the least of E0
      "\xE0\x9F\xBF",          // overlong three bytes
      "\xED\x9F\xBF",          // the last before the surrogates
      "\xED\xA0\x80",          // a surrogate
      "\xEF\xBF\xBF",          // the last of three bytes
      "\xF0\x90\x80\x80",      // the least of four bytes
      "\xF0\x8F\xBF\xBF",      // overlong four bytes
      "\xF4\x8F\xBF\xBF",      // U+10FFFF
      "\xF4\x90\x80\x80",      // beyond it
      "\xF5\x80\x80\x80",      // a lead no sequence has
      "\xFF",
      "\xE3\x81\x82\x82",      // one continuation byte too many
  };
  const std::string kana = "\xE3\x81\x8B\xE3\x81\xAA";  // かな
  for (const char* seed : seeds) {
    for (std::size_t place = 0; place <= 140; ++place) {
      std::string s;
      while (s.size() + kana.size() <= place) s += kana;
      s.append(place - s.size(), 'a');
      s = s + seed + "z";
      while (s.size() < 170) s += kana;
      const bool want = ByTheRule(s);
      ASSERT_EQ(CheckedInPieces(way, s, {}), want) << "seed " << seed << " at " << place;
      for (std::size_t cut = 1; cut < s.size(); ++cut)
        ASSERT_EQ(CheckedInPieces(way, s, {cut}), want) << "seed " << seed << " at " << place << " cut at " << cut;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, Utf8CheckSeeds, ::testing::ValuesIn(BlocksWays()),
                         [](const ::testing::TestParamInfo<BlocksWay>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
