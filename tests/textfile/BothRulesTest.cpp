// The text-form scan that learns the encoding on the same reads: with each
// rule's blocks apart, and with the blocks that take both rules at once
// (SSE2, AVX2 where the processor has it), the form and the UTF-8 answer
// must be those of the rules read byte by byte, however the bytes are cut
// into stretches. The odd bytes (a lone CR or LF, a NUL, a 0x1A, a UTF-8
// fault, a rare but well-formed sequence) are put at every place of the
// first blocks, and in random text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "charset/Utf8Blocks.h"
#include "tests/common/Reference.h"
#include "textfile/TextRules.h"
#include "textfile/TextUtf8Blocks.h"

namespace {

using std::string_literals::operator""s;

struct Way {
  const char* name;
  Utf8BlocksWay utf8;
  TextUtf8BlocksWay both;
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

std::vector<Way> Ways() {
  std::vector<Way> ways{{"EachRuleApart", WidestUtf8BlocksWay(), nullptr}};
#ifdef SOLMINA_SSE2
  ways.push_back({"BothSse2", Utf8BlocksWellFormedSse2, TextUtf8BlocksSse2});
#endif
#ifdef SOLMINA_AVX2
  if (CpuHasAvx2()) ways.push_back({"BothAvx2", Utf8BlocksWellFormedAvx2, TextUtf8BlocksAvx2});
#endif
  return ways;
}

// The form by the rules themselves: a NUL anywhere is not text; text form
// is bytes that reading as text and writing back give again.
FileForm FormByTheRules(const std::string& bytes) {
  if (bytes.find('\0') != std::string::npos) return FileForm::NotText;
  return reference::FileBytesOfText(reference::TextOfFileBytes(bytes)) == bytes ? FileForm::TextForm
                                                                                 : FileForm::OtherText;
}

bool Utf8ByTheRule(const std::string& bytes) {
  bool saw = false;
  return reference::Utf8WellFormed(bytes, &saw) && saw;
}

// What the scan tells of bytes fed in stretches ending at the given places
// (ascending, each at most bytes.size()), the rest after the last.
struct Told {
  FileForm form;
  bool utf8;
  bool operator==(const Told& o) const { return form == o.form && utf8 == o.utf8; }
};

void PrintTo(const Told& t, std::ostream* os) {
  const char* forms[] = {"text form", "other text", "not text"};
  *os << forms[static_cast<int>(t.form)] << (t.utf8 ? ", UTF-8" : ", not UTF-8");
}

Told Scanned(const Way& way, const std::string& bytes, const std::vector<std::size_t>& ends) {
  FormScanner scanner(true, way.utf8, way.both);
  std::size_t at = 0;
  for (std::size_t end : ends) {
    scanner.Feed(bytes.data() + at, end - at);
    at = end;
  }
  scanner.Feed(bytes.data() + at, bytes.size() - at);
  return {scanner.Form(), scanner.Utf8().WellFormedWithSequence()};
}

Told ByTheRules(const std::string& bytes) { return {FormByTheRules(bytes), Utf8ByTheRule(bytes)}; }

class BothRules : public ::testing::TestWithParam<Way> {};

// Japanese lines in UTF-8 with CR LF ends, so that CR LF pairs and
// sequences meet every offset of a block; the seed goes at place, and the
// bytes are fed whole and in two stretches cut at every place (a CR cut
// from its LF, a sequence cut in two, the seed itself cut).
TEST_P(BothRules, SeedsAtEveryPlaceAndEveryCut) {
  const Way& way = GetParam();
  const std::string seeds[] = {
      "\r",                  // a lone CR
      "\n",                  // a lone LF
      "\r\r\n",              // CR CR LF
      "\n\r",                // LF CR
      "\0"s,                 // a NUL
      "\x1A",                // an end marker
      "\r\n\x1A\r\n",        // an end marker between lines
      "\x80",                // a lone continuation byte
      "\xE3\x81",            // a sequence cut short
      "\xC0\x80",            // overlong
      "\xED\xA0\x80",        // a surrogate
      "\xE0\xA0\x80",        // rare but well formed
      "\xF0\x9F\x98\x80",    // four bytes, well formed
      "\xF4\x90\x80\x80",    // beyond U+10FFFF
      "\x82\xA0",            // Shift-JIS
      "\r\xE3\x81\x82\n",    // a sequence between a CR and an LF
  };
  const std::string line = "\xE3\x81\x8B\xE3\x81\xAA kana\r\n";  // かな kana
  for (const std::string& seed : seeds) {
    for (std::size_t place = 0; place <= 140; ++place) {
      std::string bytes;
      while (bytes.size() + line.size() <= place) bytes += line;
      bytes.append(place - bytes.size(), 'a');
      bytes += seed + "z";
      while (bytes.size() < 200) bytes += line;
      const Told want = ByTheRules(bytes);
      ASSERT_EQ(Scanned(way, bytes, {}), want) << "seed " << testing::PrintToString(seed) << " at " << place;
      for (std::size_t cut = 1; cut < bytes.size(); ++cut)
        ASSERT_EQ(Scanned(way, bytes, {cut}), want)
            << "seed " << testing::PrintToString(seed) << " at " << place << " cut at " << cut;
    }
  }
}

// Random text of lines, Japanese and rarer sequences, with now and then an
// odd byte, a random byte or a cut: fed in stretches of random lengths,
// short ones and ones of several blocks.
TEST_P(BothRules, RandomTextInRandomStretches) {
  const Way& way = GetParam();
  std::mt19937 random(12);
  const std::string pieces[] = {"\r\n", "word ", "\xE3\x81\x82", "\xE6\x97\xA5\xE6\x9C\xAC", "\xC2\xB1",
                                "\xE0\xA0\x80", "\xED\x9F\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"};
  const std::string odd[] = {"\r", "\n", "\0"s, "\x1A", "\x80", "\xE3", "\xFF"};
  for (int i = 0; i < 6000; ++i) {
    std::string bytes;
    const std::size_t length = random() % 700;
    while (bytes.size() < length) {
      const unsigned pick = random() % 200;
      if (pick == 0) {
        bytes += odd[random() % (sizeof odd / sizeof odd[0])];
      } else if (pick == 1) {
        bytes += static_cast<char>(random() % 256);
      } else {
        // Mostly the common pieces, the rarer sequences now and then.
        const std::size_t kinds = pick < 190 ? 4 : sizeof pieces / sizeof pieces[0];
        bytes += pieces[random() % kinds];
      }
    }
    if (!bytes.empty() && random() % 8 == 0) bytes.resize(random() % bytes.size());
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < bytes.size();) {
      at += random() % 2 ? random() % 8 : random() % 300;
      if (at < bytes.size()) ends.push_back(at);
    }
    const Told want = ByTheRules(bytes);
    ASSERT_EQ(Scanned(way, bytes, {}), want) << "case " << i;
    ASSERT_EQ(Scanned(way, bytes, ends), want) << "case " << i << " in " << ends.size() + 1 << " stretches";
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, BothRules, ::testing::ValuesIn(Ways()),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace
