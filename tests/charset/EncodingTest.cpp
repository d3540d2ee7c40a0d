// The encoding rule on a table of files: what auto detection tells, what a
// fixed choice makes of the same bytes, and whether the text-form scan that
// learns it while reading calls the file text at all. The scan is fed the
// bytes cut at every place, as the reader's blocks may cut them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "charset/Encoding.h"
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



// The UTF-8 check against a literal reading of the Unicode table of
// well-formed byte sequences, on random stretches long enough to be taken
// 64 bytes at a time: sequences of every length with the edge values of
// their second bytes, ASCII runs, and now and then one corrupted byte, fed
// whole and cut at a random place.
namespace reference_utf8 {

bool WellFormed(const std::string& s, bool* sawSequence) {
  *sawSequence = false;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned d = static_cast<unsigned char>(s[i + k]);
      if (d < (k == 1 ? low : 0x80) || d > (k == 1 ? high : 0xBF)) return false;
    }
    *sawSequence = true;
    i += length;
  }
  return true;
}

}  // namespace reference_utf8

// Each set of leads: every kind of them; and only those of text without
// the rarer leads (C0, C1, E0, ED, F0..FF), as Japanese text is, whose
// blocks take the check's shorter way.
class Utf8CheckByLeads : public ::testing::TestWithParam<std::vector<unsigned char>> {};

TEST_P(Utf8CheckByLeads, AsTheTableOfWellFormedSequences) {
  std::mt19937 random(8);
  const std::vector<unsigned char>& leads = GetParam();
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
    bool saw = false;
    const bool want = reference_utf8::WellFormed(s, &saw) && saw;
    Utf8Check whole;
    whole.Feed(s.data(), s.size());
    ASSERT_EQ(whole.WellFormedWithSequence(), want) << "case " << i;
    const std::size_t cut = s.empty() ? 0 : random() % s.size();
    Utf8Check pieces;
    pieces.Feed(s.data(), cut);
    pieces.Feed(s.data() + cut, s.size() - cut);
    ASSERT_EQ(pieces.WellFormedWithSequence(), want) << "case " << i << " cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Leads, Utf8CheckByLeads,
                         ::testing::Values(std::vector<unsigned char>{0xC2, 0xDF, 0xE0, 0xE3, 0xED, 0xEF, 0xF0,
                                                                      0xF3, 0xF4},
                                           std::vector<unsigned char>{0xC2, 0xDF, 0xE3, 0xE9, 0xEF}));
}  // namespace
