// The text made in the file's own buffer and the bytes made again from it:
// the text is what the text rules read, the bytes are the file's to the
// byte, on a table of line-end shapes and on random bytes rich in CR, LF
// and 0x1A; and the log stays small on a file of lone-CR lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "textfile/TextInPlace.h"
#include "textfile/TextRules.h"

namespace {

void ExpectRoundTrip(const std::string& file, const std::string& what) {
  std::vector<char> buffer(file.begin(), file.end());
  buffer.push_back('#');  // a byte past the file, which neither step may touch
  TextInPlace inPlace;
  const std::size_t length = inPlace.ToText(buffer.data(), file.size());
  std::string want(file.size(), '\0');
  want.resize(TextFromFileBytes(file.data(), file.size(), &want[0]));
  ASSERT_EQ(std::string(buffer.data(), length), want) << what;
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

// A classic Mac file (a lone CR ends each line of about 40 bytes): the log
// holds a few bytes a line, well under a tenth of the file.
TEST(TextInPlace, LogsLittleForLoneCrLines) {
  std::string file;
  for (int line = 0; line < 10000; ++line) file += "a line of some forty bytes of text....\r";
  std::vector<char> buffer(file.begin(), file.end());
  TextInPlace inPlace;
  inPlace.ToText(buffer.data(), buffer.size());
  EXPECT_LT(inPlace.LogBytes() * 10, file.size());
}

}  // namespace
