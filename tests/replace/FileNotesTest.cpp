// The notes a run gives each file: the encoding note ("probably UTF-8") on
// a table of texts and against a decoder written apart on random bytes; why
// the text form changes a file's bytes; and the notes as the run reports
// them for real files, the same in a dry run and a real one.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "replace/FileNotes.h"
#include "tests/common/RunTestSupport.h"
#include "textfile/TextRules.h"

namespace {

using namespace std::string_literals;

// Checks the notes in three stages. Tables of hand-picked bytes pin down LooksLikeUtf8 and
// FormChangesOf, random bytes then compare both with reference versions written here, and at the
// end RunReplace works on a scratch file while a RecordingSink collects the notes it reports.
// FormChangesOf and IsInTextForm are held together: the bytes are in text form exactly when no
// change bit is set.
struct NoteCase {
  const char* name;
  std::string bytes;
  bool looksLikeUtf8;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure prints the case name
// and not the raw bytes of the struct.
void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class EncodingNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(EncodingNote, IsGivenExactlyToUtf8LookingBytes) {
  const NoteCase& c = GetParam();
  EXPECT_EQ(LooksLikeUtf8(c.bytes.data(), c.bytes.size()), c.looksLikeUtf8);
}

// 日本語のテキスト in Shift-JIS and in UTF-8.
const std::string kShiftJis = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\r\n";
const std::string kUtf8 =
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\r\n";

// Pure ASCII and empty input are false because the note needs a mark or at least one multi-byte
// sequence. The ill-formed cases have the right bit patterns but forbidden values: C0 AF and E0 80
// AF both decode to 0x2F, ED A0 80 to 0xD800 and F4 90 80 80 to 0x110000. Literals are split where
// a letter after a hex escape would be read as one more hex digit, and the s suffix keeps the
// leading NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodingNote,
    ::testing::Values(
        NoteCase{"ShiftJisJapanese", kShiftJis, false},
        NoteCase{"Utf8Japanese", kUtf8, true},
        NoteCase{"AsciiOnly", "plain text, nothing else\r\n", false},
        NoteCase{"Empty", "", false},
        NoteCase{"Utf8WithMark", "\xEF\xBB\xBF" + kUtf8, true},
        NoteCase{"MarkAloneDecides", "\xEF\xBB\xBF" "abc" + kShiftJis, true},
        // ﾂｱ is C2 B1 in Shift-JIS: a well-formed UTF-8 pair (U+00B1).
        NoteCase{"ShortShiftJisThatIsValidUtf8", "\xC2\xB1", true},
        NoteCase{"HalfWidthKatakanaAlone", "\xB1\xB2\r\n", false},
        NoteCase{"Utf8AfterALongAsciiRun", "0123456789abcdefgh" + kUtf8, true},
        NoteCase{"ShiftJisAfterALongAsciiRun", "0123456789abcdefgh" + kShiftJis, false},
        NoteCase{"ShiftJisAfterUtf8", kUtf8 + kShiftJis, false},
        NoteCase{"FourByteSequence", "\xF0\x9F\x98\x80", true},
        NoteCase{"OverlongTwoBytes", "\xC0\xAF", false},
        NoteCase{"OverlongThreeBytes", "\xE0\x80\xAF", false},
        NoteCase{"Surrogate", "\xED\xA0\x80", false},
        NoteCase{"BeyondU10FFFF", "\xF4\x90\x80\x80", false},
        NoteCase{"CutByTheEnd", kUtf8 + "\xE6\x97", false},
        NoteCase{"LoneContinuationByte", "a\x80" "b", false},
        NoteCase{"NulBytesAreAscii", "\0\xE6\x97\xA5"s, true}),
    [](const ::testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

// A decoder written apart from LooksLikeUtf8: the code point is assembled
// from the bit patterns first and checked afterwards.
bool ReferenceLooksLikeUtf8(const std::string& s) {
  // On a text shorter than three bytes compare takes what is there, which cannot equal the mark,
  // so no length check is needed.
  if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
  bool sequence = false;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned long cp;
    // The leading bits alone give the length here, so bad lead bytes can still pass: C0, C1 and F5
    // to F7 are caught by the range check below. A continuation byte at a character start, 80 to
    // BF, fits no pattern and ends in false.
    if ((c & 0xE0) == 0xC0) length = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) length = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) length = 4, cp = c & 0x07;
    else return false;
    // Must come before the loop, which reads s[i + k] up to the last byte of the sequence.
    if (i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E6 97 A5 goes from 0x6 to 0x197 to 0x65E5.
      cp = (cp << 6) | (t & 0x3F);
    }
    // Indexed by sequence length, so the first two entries are only padding. A code point below
    // its entry would have fitted a shorter sequence: C1 BF gives 0x7F, less than 0x80.
    const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    sequence = true;
    i += length;
  }
  return sequence;
}

TEST(EncodingNote, RandomBytesAgreeWithAReferenceDecoder) {
  // The boundaries of every row of the well-formedness table, and ASCII.
  static const unsigned char kPool[] = {'a',  0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBB,
                                        0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED,
                                        0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  // 9F and A0 lie on the two sides of the limit after E0 (overlong) and ED (surrogates), 8F and 90
  // on those of the limit after F0 and F4.
  static const unsigned char kContinuation[] = {0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF};
  std::mt19937 random(1105);
  int positive = 0;
  for (int i = 0; i < 200000; ++i) {
    // Pieces shaped like sequences: a byte of the pool and up to three
    // continuation bytes, so that well-formed texts come up often.
    std::string s;
    // The engine's numbers are fixed by the standard but this distribution's are not, so a case
    // number names the same text only under the same standard library. Zero pieces test the empty
    // text.
    const std::size_t pieces = std::uniform_int_distribution<std::size_t>(0, 6)(random);
    for (std::size_t k = 0; k < pieces; ++k) {
      s += static_cast<char>(kPool[random() % sizeof kPool]);
      for (std::size_t n = random() % 4; n > 0; --n)
        s += static_cast<char>(kContinuation[random() % sizeof kContinuation]);
    }
    const bool want = ReferenceLooksLikeUtf8(s);
    positive += want;
    ASSERT_EQ(LooksLikeUtf8(s.data(), s.size()), want) << "case " << i;
  }
  // Without this the comparison could pass on negatives alone if the pieces were changed so that
  // they rarely form valid text.
  EXPECT_GT(positive, 1000) << "the random texts reach the positive side too";
}

struct FormCase {
  const char* name;
  std::string bytes;
  unsigned changes;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class FormChanges : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormChanges, NameWhatTheTextFormChanges) {
  const FormCase& c = GetParam();
  EXPECT_EQ(FormChangesOf(c.bytes.data(), c.bytes.size()), c.changes);
  EXPECT_EQ(c.changes == 0, IsInTextForm(c.bytes.data(), c.bytes.size()));
}

// A CR counts as lone unless an LF follows directly, so in CR CR LF only the first is dropped.
// Bytes from 0x1A on are not looked at: in "a\r\x1A\n" the CR is the last byte that counts, and
// the LF sets no bit.
INSTANTIATE_TEST_SUITE_P(
    Bytes, FormChanges,
    ::testing::Values(FormCase{"CrLfOnly", "a\r\nb\r\n", 0}, FormCase{"Empty", "", 0},
                      FormCase{"LfAlone", "a\nb", kLineEndsMadeCrLf},
                      FormCase{"LfFirst", "\nab", kLineEndsMadeCrLf},
                      FormCase{"LoneCr", "a\rb\r\n", kLoneCrDropped},
                      FormCase{"CrCrLf", "a\r\r\n", kLoneCrDropped},
                      FormCase{"CrLast", "a\r", kLoneCrDropped},
                      FormCase{"EndMarker", "a\r\n\x1A", kEndMarkerCut},
                      FormCase{"CrBeforeTheMarkerIsLone", "a\r\x1A\n", kLoneCrDropped | kEndMarkerCut},
                      FormCase{"AfterTheMarkerNothingCounts", "a\x1A\nb\r", kEndMarkerCut},
                      FormCase{"AllThree", "\na\rb\x1A", kLineEndsMadeCrLf | kLoneCrDropped | kEndMarkerCut}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// The bits byte by byte, as the rules say them.
unsigned ReferenceFormChanges(const std::string& s) {
  unsigned changes = 0;
  std::size_t n = s.size();
  // The length is cut before the loop, so that a CR just before the marker meets i + 1 == n and
  // counts as lone.
  if (s.find('\x1A') != std::string::npos) {
    changes |= kEndMarkerCut;
    n = s.find('\x1A');
  }
  for (std::size_t i = 0; i < n; ++i) {
    // The test for i == 0 comes first to keep s[i - 1] inside the string.
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) changes |= kLineEndsMadeCrLf;
    if (s[i] == '\r' && (i + 1 == n || s[i + 1] != '\n')) changes |= kLoneCrDropped;
  }
  return changes;
}

TEST(FormChanges, NoneExactlyForBytesInTextForm) {
  // 0x82 is a Shift-JIS lead byte. The form is judged by single bytes, so an LF after it still
  // counts as a line end.
  static const char kPool[] = {'a', '\r', '\n', '\x1A', '\x82'};
  std::mt19937 random(31);
  for (int i = 0; i < 50000; ++i) {
    std::string s(std::uniform_int_distribution<std::size_t>(0, 12)(random), 'a');
    for (char& c : s) c = kPool[random() % sizeof kPool];
    const unsigned changes = FormChangesOf(s.data(), s.size());
    ASSERT_EQ(changes, ReferenceFormChanges(s)) << "case " << i;
    ASSERT_EQ(changes == 0, IsInTextForm(s.data(), s.size())) << "case " << i;
    ASSERT_EQ((changes & kEndMarkerCut) != 0, s.find('\x1A') != std::string::npos) << "case " << i;
  }
}

// The notes as the run reports them for a real file.
struct ReportCase {
  const char* name;
  std::string bytes, search, replacement;
  // changed is about the file's bytes, textChanged about the replacing alone: a file whose LFs
  // merely become CR LF has the first true and the second false.
  bool changed, textChanged;
  unsigned formChanges;
  bool looksLikeUtf8;
  EncodingChoice encoding = EncodingChoice::ShiftJis;  // how the run reads the file
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface, not TestWithParam, because the scratch folder fixture already brings
// the one testing::Test base allowed.
class ReportedNotes : public ScratchFolderTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportedNotes, AreTheSameInADryRunAndARealOne) {
  const ReportCase& c = GetParam();
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    const std::string path = Put("f.txt", c.bytes);
    RecordingSink sink;
    RunOptions options(fileio::SystemFileSystem());
    options.dryRun = dryRun;
    options.encodingNote = true;
    options.encoding = c.encoding;
    RunReplace(VectorList({path}), PairSet::FromTyped(c.search, c.replacement), sink, options);
    ASSERT_EQ(sink.order, "D");
    const FileReport& r = sink.done[0];
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(r.notes.textChanged, c.textChanged);
    EXPECT_EQ(r.notes.formChanges, c.formChanges);
    EXPECT_EQ(r.notes.looksLikeUtf8, c.looksLikeUtf8);
  }
  // Unasked, the encoding note is not computed (the window's run has no use
  // for it): false whatever the bytes.
  const std::string path = Put("f.txt", c.bytes);
  RecordingSink sink;
  RunReplace(VectorList({path}), PairSet::FromTyped(c.search, c.replacement), sink, RunOptions(fileio::SystemFileSystem()));
  ASSERT_EQ(sink.order, "D");
  EXPECT_FALSE(sink.done[0].notes.looksLikeUtf8);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReportedNotes,
    ::testing::Values(
        ReportCase{"Unchanged", "abc\r\n", "q", "z", false, false, 0, false},
        ReportCase{"Replaced", "abc\r\n", "b", "z", true, true, 0, false},
        ReportCase{"IdenticalReplacement", "abc\r\n", "b", "b", false, false, 0, false},
        ReportCase{"LineEndsOnly", "abc\ndef\n", "q", "z", true, false, kLineEndsMadeCrLf, false},
        ReportCase{"ReplacedAndLoneCr", "ab\rc\r\n", "b", "z", true, true, kLoneCrDropped, false},
        ReportCase{"EndMarker", "abc\r\n\x1A" "junk", "", "", true, false, kEndMarkerCut, false},
        ReportCase{"Utf8InTextForm", kUtf8, "q", "z", false, false, 0, true},
        ReportCase{"Utf8NotInTextForm", "\xE6\x97\xA5\n", "q", "z", true, false, kLineEndsMadeCrLf, true},
        ReportCase{"ShiftJis", kShiftJis, "q", "z", false, false, 0, false},
        // Read as UTF-8 (by the rule, or chosen), a UTF-8 file is what it
        // looks like: no note. A Shift-JIS file read by the rule gets none.
        ReportCase{"Utf8ReadAsUtf8", kUtf8, "q", "z", false, false, 0, false, EncodingChoice::Auto},
        ReportCase{"Utf8ChosenAsUtf8", kUtf8, "q", "z", false, false, 0, false, EncodingChoice::Utf8},
        ReportCase{"Utf8WithMarkReadAsUtf8", "\xEF\xBB\xBF" + kUtf8, "q", "z", false, false, 0, false, EncodingChoice::Auto},
        ReportCase{"ShiftJisReadByTheRule", kShiftJis, "q", "z", false, false, 0, false, EncodingChoice::Auto},
        ReportCase{"Utf16LineEndsOnly", "\xFF\xFE" "a\0\n\0b\0\n\0"s, "q", "z", true, false, kLineEndsMadeCrLf, false, EncodingChoice::Auto},
        ReportCase{"Utf16LoneCr", "\xFF\xFE" "a\0\r\0b\0\r\0\n\0"s, "q", "z", true, false, kLoneCrDropped, false, EncodingChoice::Auto},
        // Not text: nothing is noted, whatever the bytes would say.
        ReportCase{"NulFile", "\xEF\xBB\xBF\0\n"s, "a", "b", false, false, 0, false}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

}  // namespace
