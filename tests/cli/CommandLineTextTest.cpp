// Conversion of SEARCH, REPLACEMENT (and on Windows FILE) arguments to
// Shift-JIS: exact characters pass, anything without an exact code is
// refused and named, never replaced by '?' or a look-alike. The input is
// UTF-8: on POSIX in a UTF-8 locale, on Windows always.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "cli/CommandLineText.h"

#ifdef _WIN32
#include <windows.h>

#include "cli/ConsoleWriter.h"
#endif

namespace {

// Runs the test in the C.UTF-8 locale on POSIX; Windows needs none.
class ShiftJisTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef _WIN32
    const char* old = std::setlocale(LC_ALL, nullptr);
    old_ = old ? old : "C";
    if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale here";
#endif
  }
  void TearDown() override {
#ifndef _WIN32
    std::setlocale(LC_ALL, old_.c_str());
#endif
  }
  std::string old_;
};

struct Exact {
  const char* utf8;
  const char* shiftJis;
};

TEST_F(ShiftJisTest, ExactCharactersConvert) {
  const Exact cases[] = {
      {"abc \\n\\t\\\\", "abc \\n\\t\\\\"},  // escapes are the run's to decode
      {"", ""},
      {"\xE8\xA1\xA8", "\x95\x5C"},          // 表, second byte 0x5C
      {"\xEF\xBD\xB1", "\xB1"},              // half-width katakana ｱ
      {"\xE2\x91\xA0", "\x87\x40"},          // ① (an extension of code page 932)
      {"\xEF\xBD\x9E", "\x81\x60"},          // fullwidth tilde ～
      {"\xE3\x82\xBD\xE3\x83\xAB", "\x83\x5C\x83\x8B"},  // ソル
  };
  for (const Exact& c : cases) {
    const Conversion converted = ArgumentToShiftJis(c.utf8);
    ASSERT_TRUE(converted.ok) << c.utf8 << ": " << converted.problem;
    EXPECT_EQ(converted.bytes, c.shiftJis) << c.utf8;
  }
}

struct Refused {
  const char* utf8;
  const char* named;
};

TEST_F(ShiftJisTest, CharactersWithoutExactCodeAreRefusedAndNamed) {
  const Refused cases[] = {
      {"caf\xC3\xA9", "U+00E9"},          // é
      {"\xF0\x9F\x98\x80", "U+1F600"},    // an emoji, outside the BMP
      {"\xC2\xA5", "U+00A5"},             // ¥ must not become a backslash
      {"\xE3\x80\x9C", "U+301C"},         // wave dash: only a look-alike exists
      {"ok\xE8\xA1\xA8\xC3\xA9", "U+00E9"},  // named even after good characters
  };
  for (const Refused& c : cases) {
    const Conversion converted = ArgumentToShiftJis(c.utf8);
    EXPECT_FALSE(converted.ok) << c.utf8;
    EXPECT_NE(converted.problem.find(c.named), std::string::npos) << converted.problem;
    EXPECT_NE(converted.problem.find("Shift-JIS cannot hold"), std::string::npos) << converted.problem;
  }
}

TEST_F(ShiftJisTest, InvalidInputIsRefused) {
  const Conversion converted = ArgumentToShiftJis("a\xFF");
  EXPECT_FALSE(converted.ok);
#ifdef _WIN32
  EXPECT_NE(converted.problem.find("not valid Unicode"), std::string::npos) << converted.problem;
#else
  EXPECT_NE(converted.problem.find("0xFF"), std::string::npos) << converted.problem;
#endif
}

// The way back, for the terminal: UTF-8 (C.UTF-8 on POSIX; on Windows
// always, which the ConsoleWriter then takes to the output).
struct Back {
  const char* shiftJis;
  const char* utf8;
};

TEST_F(ShiftJisTest, TerminalTextConvertsAndEscapesWhatDoesNotConvert) {
  const Back cases[] = {
      // 表ｱ and a backslash
      {"\x95\x5C\xB1 \\", "\xE8\xA1\xA8\xEF\xBD\xB1 \\"},
      {"", ""},
      // a lead byte cut by the end of the line
      {"a\x82", "a\\x82"},
      // an unassigned pair: both its bytes
      {"a\x85\x40z", "a\\x85\\x40z"},
      // あ, then a lone lead byte
      {"\x82\xA0\x82", "\xE3\x81\x82\\x82"},
  };
  const TerminalText terminal;
  for (const Back& c : cases)
    EXPECT_EQ(terminal.Convert(c.shiftJis, std::strlen(c.shiftJis)), c.utf8) << c.shiftJis;
}

#ifdef _WIN32
// A FILE stays in the path form: any name, whatever code page 932 holds.
TEST_F(ShiftJisTest, PathsStayInThePathForm) {
  for (const char* path : {"C:\\d\\\xE8\xA1\xA8.txt", "C:\\caf\xC3\xA9.txt", "x\xED\xA0\x80"}) {
    const Conversion converted = PathArgument(path);
    EXPECT_TRUE(converted.ok) << path;
    EXPECT_EQ(converted.bytes, path);
  }
  EXPECT_FALSE(PathArgument("C:\\\xFF.txt").ok);
}

// What reaches a file or a pipe: the code page's bytes; a character it
// lacks as \xNN of its Shift-JIS bytes, or of its UTF-8 bytes when
// Shift-JIS lacks it too; UTF-8 as it is for 65001.
TEST_F(ShiftJisTest, OutputNotToAConsoleIsInTheCodePageAndEscapesTheRest) {
  const struct {
    unsigned codePage;
    const char* utf8;
    const char* written;
  } cases[] = {
      {437, "caf\xC3\xA9 \xE8\xA1\xA8 \xED\x95\x9C\n", "caf\x82 \\x95\\x5C \\xED\\x95\\x9C\n"},
      {1252, "\xEF\xBD\xB1 \xC2\xB1", "\\xB1 \xB1"},  // ｱ is not ±
      {932, "\xE8\xAD\xB0\xEF\xBD\xB1 caf\xC3\xA9", "\x8B\x63\xB1 caf\\xC3\\xA9"},
      {65001, "\xF0\xA0\xAE\xB7 \\x82", "\xF0\xA0\xAE\xB7 \\x82"},
      {437, "\xF0\xA0\xAE\xB7", "\\xF0\\xA0\\xAE\\xB7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConsoleWriter::InCodePage(c.utf8, c.codePage), c.written) << c.codePage << " " << c.utf8;
}
#else
TEST_F(ShiftJisTest, PathsPassAsBytes) {
  const Conversion path = PathArgument("d/caf\xC3\xA9\xFF.txt");
  ASSERT_TRUE(path.ok);
  EXPECT_EQ(path.bytes, "d/caf\xC3\xA9\xFF.txt");
}

TEST_F(ShiftJisTest, CLocalePassesBytesUnchanged) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  const Conversion converted = ArgumentToShiftJis("\x95\x5C\xFF\xC3\xA9");
  ASSERT_TRUE(converted.ok);
  EXPECT_EQ(converted.bytes, "\x95\x5C\xFF\xC3\xA9");
  EXPECT_EQ(TerminalText().Convert("\x95\x5C\x82", 3), "\x95\x5C\x82") << "on the way back too";
}
#endif

}  // namespace
