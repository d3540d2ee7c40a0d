// Each file replaced in its own encoding: a table of files and pairs run
// through RunReplace, with the bytes each file holds afterwards, what it was
// read as and whether the pairs could be written in it. Among the cases the
// two that reading everything as Shift-JIS got wrong (a match missed after
// あ in UTF-8, a Õ damaged by a search it does not hold), UTF-16 at even
// offsets only, and the second codes of a Shift-JIS character, however many
// such characters a search holds.
#include <gtest/gtest.h>

#include <string>

#include "replace/ReplaceRun.h"
#include "tests/common/RunTestSupport.h"

namespace {

using namespace std::string_literals;
using E = FileEncoding;

struct EncodingCase {
  const char* name;
  std::string before;
  PairSet replacer;
  EncodingChoice choice;
  std::string after;
  E encoding;
  std::size_t replacements;
  bool notHeld;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class EncodingRun : public ScratchFolderTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(EncodingRun, GivesTheFileItsOwnEncodingsResult) {
  const EncodingCase& c = GetParam();
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    const std::string path = Put("f.txt", c.before);
    RecordingSink sink;
    RunOptions options(fileio::SystemFileSystem());
    options.dryRun = dryRun;
    options.encoding = c.choice;
    const RunTotals totals = RunReplace(VectorList({path}), c.replacer, sink, options);
    ASSERT_EQ(sink.order, "D");
    const FileReport& r = sink.done[0];
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_EQ(r.replacements, c.replacements);
    EXPECT_EQ(r.skippedNotHeld, c.notHeld);
    EXPECT_EQ(totals.filesNotHeld, c.notHeld ? 1 : 0);
    EXPECT_EQ(r.changed, c.after != c.before);
    EXPECT_EQ(Bytes(path), dryRun ? c.before : c.after);
  }
}

const PairSet kAToB = PairSet::FromTyped("a", "b");
// 表 to 裏 in Shift-JIS: 95 5C to 97 A0.
const PairSet kOmoteToUra = PairSet::FromTyped("\x95\x5C", "\x97\xA0");
// a to 😀, which code page 932 cannot hold.
const PairSet kAToSmile = PairSet::FromTypedUnicode("a", "\xF0\x9F\x98\x80");
// 纊 typed as FA5C (its IBM code) to 糸 (8E 85).
const PairSet kKouToIto = PairSet::FromTyped("\xFA\x5C", "\x8E\x85");
// ⅠⅡⅢⅣⅤⅥⅦⅧⅨ typed in UTF-8 (code page 932 gives the NEC codes 8754 to
// 875C; the IBM ones are FA4A to FA52), and in a file: all in the IBM
// codes, or the two mixed.
const PairSet kNumerals = PairSet::FromTypedUnicode(
    "\xE2\x85\xA0\xE2\x85\xA1\xE2\x85\xA2\xE2\x85\xA3\xE2\x85\xA4\xE2\x85\xA5\xE2\x85\xA6\xE2\x85\xA7\xE2\x85\xA8", "9");
const std::string kIbmNumerals = "\xFA\x4A\xFA\x4B\xFA\x4C\xFA\x4D\xFA\x4E\xFA\x4F\xFA\x50\xFA\x51\xFA\x52";
const std::string kMixedNumerals = "\xFA\x4A\x87\x55\xFA\x4C\x87\x57\xFA\x4E\x87\x59\xFA\x50\x87\x5B\xFA\x52";
// ￢ six times typed as 81CA; the file holds it as EEF9 (NEC-selected IBM) and FA54 (IBM).
const std::string kNot = "\x81\xCA";
// あい to か\n (UTF-8 typed, an escape in the replacement).
const PairSet kAiToKa = PairSet::FromTypedUnicode("\xE3\x81\x82\xE3\x81\x84", "\xE3\x81\x8B\\n");

INSTANTIATE_TEST_SUITE_P(
    Files, EncodingRun,
    ::testing::Values(
        EncodingCase{"Utf8AfterATwoByteLookingCharacter", "\xE3\x81\x82" "a\n", kAToB,
                     EncodingChoice::Auto, "\xE3\x81\x82" "b\r\n", E::Utf8, 1, false},
        EncodingCase{"Utf8ReadAsShiftJisMissesIt", "\xE3\x81\x82" "a\r\n", kAToB,
                     EncodingChoice::ShiftJis, "\xE3\x81\x82" "a\r\n", E::ShiftJis, 0, false},
        EncodingCase{"Utf8NotDamagedByASearchItDoesNotHold", "\xC3\x95\\x\n", kOmoteToUra,
                     EncodingChoice::Auto, "\xC3\x95\\x\r\n", E::Utf8, 0, false},
        EncodingCase{"Utf8ReadAsShiftJisIsDamaged", "\xC3\x95\\x\r\n", kOmoteToUra,
                     EncodingChoice::ShiftJis, "\xC3\x97\xA0x\r\n", E::ShiftJis, 1, false},
        EncodingCase{"Utf8MarkKept", "\xEF\xBB\xBF" "a\ra\r\n\x1A" "a", kAToB, EncodingChoice::Auto,
                     "\xEF\xBB\xBF" "bb\r\n", E::Utf8Bom, 2, false},
        EncodingCase{"Utf8LfInReplacement", "\xE3\x81\x82\xE3\x81\x84\n", kAiToKa,
                     EncodingChoice::Auto, "\xE3\x81\x8B\r\n\r\n", E::Utf8, 1, false},
        EncodingCase{"Utf8FixedReadsShiftJisAsUtf8", "\x82\xA0" "a\r\n", kAToB, EncodingChoice::Utf8,
                     "\x82\xA0" "b\r\n", E::Utf8, 1, false},
        EncodingCase{"Utf16LeInTextForm", "\xFF\xFE" "a\0\x42\x30\r\0\n\0"s, kAToSmile,
                     EncodingChoice::Auto, "\xFF\xFE\x3D\xD8\x00\xDE\x42\x30\r\0\n\0"s, E::Utf16Le, 1,
                     false},
        EncodingCase{"Utf16BeLoneCrAndLf", "\xFE\xFF\0a\0\r\0b\0\n\0a"s, kAToB, EncodingChoice::Auto,
                     "\xFE\xFF\0b\0b\0\r\0\n\0b"s, E::Utf16Be, 2, false},
        EncodingCase{"Utf16LeEndMarker", "\xFF\xFE" "a\0\x1A\0" "a\0"s, kAToB, EncodingChoice::Auto,
                     "\xFF\xFE" "b\0"s, E::Utf16Le, 1, false},
        // 䅂 (42 41) then 䌀 (00 43): "a" (41 00) lies at an odd offset only.
        EncodingCase{"Utf16LeOnlyAtEvenOffsets", "\xFF\xFE\x42\x41\x00\x43\r\0\n\0"s,
                     PairSet::FromTyped("A", "b"), EncodingChoice::Auto,
                     "\xFF\xFE\x42\x41\x00\x43\r\0\n\0"s, E::Utf16Le, 0, false},
        EncodingCase{"Utf16LfInReplacement", "\xFF\xFE\x42\x30\x44\x30\n\0"s, kAiToKa,
                     EncodingChoice::Auto, "\xFF\xFE\x4B\x30\r\0\n\0\r\0\n\0"s, E::Utf16Le, 1, false},
        EncodingCase{"ShiftJisBothCodesOfACharacter", "\xED\x40\xFA\x5C\r\n", kKouToIto,
                     EncodingChoice::Auto, "\x8E\x85\x8E\x85\r\n", E::ShiftJis, 2, false},
        EncodingCase{"ShiftJisThreeCodesOfACharacter", "\x81\xCA\xEE\xF9\xFA\x54" "a\r\n",
                     PairSet({{"\xEE\xF9", "-"}, {"a", "b"}}), EncodingChoice::ShiftJis,
                     "---b\r\n", E::ShiftJis, 4, false},
        EncodingCase{"ShiftJisNineCharactersInTheirOtherCodes", kIbmNumerals + "a" + kMixedNumerals + "\r\n",
                     kNumerals, EncodingChoice::Auto, "9a9\r\n", E::ShiftJis, 2, false},
        EncodingCase{"ShiftJisSixCharactersOfThreeCodes",
                     "\xEE\xF9\xEE\xF9\xEE\xF9\xEE\xF9\xEE\xF9\xEE\xF9/\xFA\x54\xEE\xF9\x81\xCA\xFA\x54\xEE\xF9\xFA\x54\r\n",
                     PairSet::FromTyped(kNot + kNot + kNot + kNot + kNot + kNot, "-"), EncodingChoice::Auto,
                     "-/-\r\n", E::ShiftJis, 2, false},
        EncodingCase{"ShiftJisCannotHoldTheReplacement", "a\n\x82\xA0\r\n", kAToSmile,
                     EncodingChoice::Auto, "a\n\x82\xA0\r\n", E::ShiftJis, 0, true},
        EncodingCase{"Utf8HoldsIt", "\xC3\xA9" "a\n", kAToSmile, EncodingChoice::Auto,
                     "\xC3\xA9\xF0\x9F\x98\x80\r\n", E::Utf8, 1, false},
        // ASCII alone is Shift-JIS by the rule: it cannot take the 😀 either.
        EncodingCase{"AsciiIsShiftJis", "a\n", kAToSmile, EncodingChoice::Auto, "a\n", E::ShiftJis, 0,
                     true},
        // Pair by pair: a search Shift-JIS cannot hold never matches there,
        // and its pair is left out; a replacement it cannot hold leaves the
        // file alone only where its pair matches; with no search it can
        // hold, the file is left alone and named.
        EncodingCase{"ShiftJisLeavesOutASearchItCannotHold", "a\x82\xA0\r\n",
                     PairSet::FromUnicode({{"\xF0\x9F\x98\x80", "x"}, {"a", "b"}}), EncodingChoice::Auto,
                     "b\x82\xA0\r\n", E::ShiftJis, 1, false},
        EncodingCase{"ShiftJisUnwritableReplacementWithoutAMatch", "\x82\xA0" "c\n",
                     PairSet::FromUnicode({{"a", "\xF0\x9F\x98\x80"}, {"c", "d"}}), EncodingChoice::Auto,
                     "\x82\xA0" "d\r\n", E::ShiftJis, 1, false},
        EncodingCase{"ShiftJisOnePairUnwritableWithoutAMatch", "\x82\xA0\n", kAToSmile, EncodingChoice::Auto,
                     "\x82\xA0\r\n", E::ShiftJis, 0, false},
        EncodingCase{"ShiftJisUnwritableReplacementThatMatches", "\x82\xA0" "c a\n",
                     PairSet::FromUnicode({{"a", "\xF0\x9F\x98\x80"}, {"c", "d"}}), EncodingChoice::Auto,
                     "\x82\xA0" "c a\n", E::ShiftJis, 0, true},
        EncodingCase{"ShiftJisHoldsNoSearch", "a\x82\xA0\n",
                     PairSet::FromUnicode({{"\xF0\x9F\x98\x80", "x"}, {"\xF0\x9F\x8D\xA3", "y"}}),
                     EncodingChoice::Auto, "a\x82\xA0\n", E::ShiftJis, 0, true},
        // A lone lead byte is no character: no UTF-8 file can hold it.
        EncodingCase{"PairOfNoCharacters", "\xE3\x81\x82" "a\r\n", PairSet::FromTyped("a", "\x81"),
                     EncodingChoice::Auto, "\xE3\x81\x82" "a\r\n", E::Utf8, 0, true}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// Each pair counts the matches of all its codes.
TEST_F(EncodingRun, CountsEveryCodeOfAPairAsThatPair) {
  const std::string path = Put("f.txt", "\xED\x40" "a\xFA\x5C\r\n");
  RecordingSink sink;
  RunOptions options(fileio::SystemFileSystem());
  const PairSet pairs({{"a", "b"}, {"\xED\x40", "x"}});
  const RunTotals totals = RunReplace(VectorList({path}), pairs, sink, options);
  ASSERT_EQ(totals.pairReplacements.size(), 2u);
  EXPECT_EQ(totals.pairReplacements[0], 1u);
  EXPECT_EQ(totals.pairReplacements[1], 2u);
  EXPECT_EQ(Bytes(path), "xbx\r\n");
}

// A file that is not text says why: a NUL, or UTF-16 of an odd number of
// bytes (its last unit cut in half), which holds no NUL at all.
TEST_F(EncodingRun, AFileThatIsNotTextSaysWhy) {
  const struct {
    const char* name;
    std::string bytes;
    bool oddUtf16Length;
  } cases[] = {
      {"Utf16LeOfAnOddLength", "\xFF\xFE" "a\0\r\0\n\0b"s, true},
      {"Utf16BeOfAnOddLength", "\xFE\xFF\0a\0"s, true},
      {"Utf16OfAnOddLengthWithANul", "\xFF\xFE" "a\0\0\0b"s, true},
      {"Utf16WithANulUnit", "\xFF\xFE" "a\0\0\0"s, false},
      {"ShiftJisWithANul", "a\0b\r\n"s, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put("f.txt", c.bytes);
    RecordingSink sink;
    RunOptions options(fileio::SystemFileSystem());
    options.encoding = EncodingChoice::Auto;
    const RunTotals totals = RunReplace(VectorList({path}), kAToB, sink, options);
    ASSERT_EQ(sink.order, "D");
    EXPECT_TRUE(sink.done[0].skippedNotText);
    EXPECT_EQ(sink.done[0].oddUtf16Length, c.oddUtf16Length);
    EXPECT_EQ(totals.filesSkipped, 1);
    EXPECT_EQ(Bytes(path), c.bytes);
  }
}

}  // namespace
