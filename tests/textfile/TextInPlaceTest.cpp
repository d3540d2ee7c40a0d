// The text made in the file's own buffer and the bytes made again from it:
// the text is what the text rules read (the reference's), the bytes are the
// file's to the byte, on tables of line-end shapes (single bytes, UTF-16
// in both byte orders) and on random bytes and units rich in CR, LF and
// 0x1A; and the log stays small on a file of lone-CR lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/common/Reference.h"
#include "textfile/TextInPlace.h"

namespace {

// The text the rules read from file in units.
std::string ReferenceText(const std::string& file, TextUnits units) {
  if (units == TextUnits::Bytes) return reference::TextOfFileBytes(file);
  const bool bigEndian = units == TextUnits::Utf16Be;
  return reference::BytesOfUtf16Units(
      reference::TextOfUtf16Units(reference::Utf16UnitsOfBytes(file, bigEndian)), bigEndian);
}

void ExpectRoundTrip(const std::string& file, const std::string& what, TextUnits units = TextUnits::Bytes) {
  std::vector<char> buffer(file.begin(), file.end());
  buffer.push_back('#');  // a byte past the file, which neither step may touch
  TextInPlace inPlace;
  const std::size_t length = inPlace.ToText(buffer.data(), file.size(), units);
  ASSERT_EQ(std::string(buffer.data(), length), ReferenceText(file, units)) << what;
  ASSERT_EQ(inPlace.KeptEveryByte(), length == file.size()) << what;
  inPlace.ToBytes(buffer.data());
  ASSERT_EQ(std::string(buffer.data(), file.size()), file) << what;
  ASSERT_EQ(buffer.back(), '#') << what;
}

TEST(TextInPlace, TurnsBytesIntoTextAndBack) {
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"no CR", "a\nb\n"},
      {"CR LF", "a\r\nb\r\n"},
      {"lone CRs", "a\rb\rc"},
      {"a run of CRs", "a\r\r\r\nb"},
      {"CRs only", "\r\r\r\r"},
      {"CR first and last", "\rab\r"},
      {"0x1A ends the text, CRs after it stay", std::string("a\r\nb\x1A\r\nc\r", 9)},
      {"CR right before 0x1A", "ab\r\x1A"},
      {"0x1A first", "\x1A\r\na"},
      {"a long run", std::string(300, '\r') + "x" + std::string(200, '\r')},
  };
  for (const auto& c : cases) ExpectRoundTrip(c.file, c.what);
}

TEST(TextInPlace, RandomBytesAsTheTextRules) {
  std::mt19937 random(1866);
  const std::string pool = std::string("ab\r\n\r\x1A\x95", 7);
  for (int i = 0; i < 20000; ++i) {
    std::string file(random() % 80, ' ');
    for (char& c : file) c = pool[random() % pool.size()];
    // Long stretches between CRs too, so that the log's numbers take more
    // than one byte.
    if (i % 50 == 0) file.insert(file.size() / 2, std::string(200 + random() % 20000, 'x'));
    ExpectRoundTrip(file, "case " + std::to_string(i));
  }
}

// A UTF-16 text written in one byte order, from units given as they read.
std::string InOrder(const std::u16string& units, TextUnits order) {
  return reference::BytesOfUtf16Units(units, order == TextUnits::Utf16Be);
}

// Over units a CR is the unit 0x000D: a byte 0x0D or 0x1A in another unit
// (U+0D0A, U+300D 」, U+1A00) is text, in either byte order.
TEST(TextInPlace, TurnsUtf16UnitsIntoTextAndBack) {
  const struct {
    const char* what;
    std::u16string units;
  } cases[] = {
      {"empty", u""},
      {"LF", u"a\nb\n"},
      {"CR LF", u"a\r\nb\r\n"},
      {"lone CRs", u"a\rb\rc"},
      {"mixed", u"a\r\nb\nc\rd\r\r\ne"},
      {"CRs only", u"\r\r\r"},
      {"CR first and last", u"\rab\r"},
      {"0x1A ends the text, CRs after it stay", u"a\r\nb\x1A\r\nc\r"},
      {"0x1A first", u"\x1A\r\na"},
      {"CR and 0x1A bytes inside other units", u"\u0D0A\u300D\r\u1A00\u0D0D\n\u0A0D\u1A1A"},
      {"a long run", std::u16string(300, u'\r') + u"x" + std::u16string(200, u'\r')},
  };
  for (const TextUnits order : {TextUnits::Utf16Le, TextUnits::Utf16Be})
    for (const auto& c : cases) {
      const std::string what = std::string(c.what) + (order == TextUnits::Utf16Be ? ", BE" : ", LE");
      ExpectRoundTrip(InOrder(c.units, order), what, order);
      // An odd byte after the units is no text, and stays where it was.
      ExpectRoundTrip(InOrder(c.units, order) + "\r", what + ", odd byte", order);
    }
}

TEST(TextInPlace, RandomUtf16AsTheTextRules) {
  std::mt19937 random(1867);
  const std::u16string pool = u"a\r\n\r\x1A\u0D0D\u0A0D\u1A0D\u0D1A\u300D\u0D00\u1A00";
  for (int i = 0; i < 20000; ++i) {
    std::u16string units(random() % 60, u' ');
    for (char16_t& u : units) u = pool[random() % pool.size()];
    if (i % 50 == 0) units.insert(units.size() / 2, std::u16string(200 + random() % 10000, u'x'));
    const TextUnits order = i % 2 ? TextUnits::Utf16Be : TextUnits::Utf16Le;
    ExpectRoundTrip(InOrder(units, order), "case " + std::to_string(i), order);
  }
}

// A classic Mac file (a lone CR ends each line of about 40 bytes): the log
// holds a few bytes a line, well under a tenth of the file.
TEST(TextInPlace, LogsLittleForLoneCrLines) {
  std::string file;
  for (int line = 0; line < 10000; ++line) file += "a line of some forty bytes of text....\r";
  std::u16string units;
  for (int line = 0; line < 10000; ++line) units += u"a line of some forty units of text....\r";
  for (const TextUnits order : {TextUnits::Bytes, TextUnits::Utf16Le}) {
    std::string bytes = order == TextUnits::Bytes ? file : InOrder(units, order);
    TextInPlace inPlace;
    inPlace.ToText(&bytes[0], bytes.size(), order);
    EXPECT_LT(inPlace.LogBytes() * 10, bytes.size());
  }
}

}  // namespace
