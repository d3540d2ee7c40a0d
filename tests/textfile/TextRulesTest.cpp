// The file bytes of a text (LF written as CR LF) as the copy and the pieces
// make them, against the reference, on texts whose LFs fall at every place
// of the 16-byte steps and across the pieces' stretches.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/common/Reference.h"
#include "textfile/TextRules.h"

using namespace std::string_literals;

namespace {

std::string Copied(const std::string& text) {
  std::vector<char> out(2 * text.size() + 1, '#');  // one byte past the room, never touched
  const std::size_t n = CopyFileBytesOfText(text.data(), text.size(), out.data());
  EXPECT_EQ(out.back(), '#');
  return std::string(out.data(), n);
}

std::string Put(const std::string& text) {
  std::string bytes;
  PutFileBytesOfText(text.data(), text.size(), [&bytes](const char* p, std::size_t k) { bytes.append(p, k); });
  return bytes;
}

TEST(FileBytesOfText, SeedTexts) {
  const std::string cases[] = {
      "",
      "\n",
      std::string(16, '\n'),  // all LFs: twice the room used
      std::string(40, '\n'),
      "a\nb\r\n\x1A\0c\n"s,  // a CR, 0x1A and NUL are bytes like any other
      std::string(15, 'a') + "\n" + std::string(15, 'b') + "\n",
      std::string(4095, 'a') + "\n\n" + std::string(5000, 'b'),  // across the stretches
      std::string(10000, 'x'),
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(Copied(text), reference::FileBytesOfText(text)) << text.size();
    EXPECT_EQ(Put(text), reference::FileBytesOfText(text)) << text.size();
  }
}

TEST(FileBytesOfText, RandomTexts) {
  std::mt19937 random(1216);
  for (int i = 0; i < 3000; ++i) {
    // From all LFs to an LF in a thousand bytes; lengths past a stretch.
    const unsigned lfOneIn = 1u << (random() % 11);
    std::string text(random() % (i % 10 == 0 ? 12000 : 100), 'a');
    for (char& c : text) c = random() % lfOneIn == 0 ? '\n' : static_cast<char>("ab\r\x82\x5C"[random() % 5]);
    ASSERT_EQ(Copied(text), reference::FileBytesOfText(text)) << "case " << i;
    ASSERT_EQ(Put(text), reference::FileBytesOfText(text)) << "case " << i;
  }
}

}  // namespace
