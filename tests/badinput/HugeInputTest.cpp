// Inputs far beyond everyday size, rewritten exactly as the line rules say
// and checked byte for byte: a 100 MB file that is one line, a line of a
// million matches, a search string and a replacement of 100 KB. Each input
// also holds two-byte characters whose second byte looks like the text
// searched for (the 0x5C of 表, the 0x61 of Ｂ), which must never match.
//
// Under Wine the one-line file is 16 MB: the same path through the code,
// without a minute of emulated file access in every test pass.
#include <gtest/gtest.h>

#include <string>

#include "tests/badinput/BadInputSupport.h"

// AddressSanitizer checks memmem's whole haystack at every call, which
// makes each search through a 100 MB line cost the rest of the line: hours
// instead of seconds. Its other checks stay on.
#if defined(__SANITIZE_ADDRESS__)
#define SOLMINA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLMINA_ASAN 1
#endif
#endif
#ifdef SOLMINA_ASAN
extern "C" const char* __asan_default_options() { return "intercept_memmem=0"; }
#endif

namespace {

using badinput::Repeat;
using badinput::SameBytes;

#ifdef _WIN32
constexpr std::size_t kOneLineFileBytes = 16u << 20;
#else
constexpr std::size_t kOneLineFileBytes = 100u << 20;
#endif

const std::string kHyou = "\x95\x5C";   // 表: its second byte is a backslash
const std::string kFullB = "\x82\x61";  // Ｂ: its second byte is the letter a
const std::string kJi = "\x8E\xA6";     // 示
const std::string kChi = "\x92\x75";    // 置
const std::string kKan = "\x8A\xB7";    // 換

class HugeInput : public ScratchFolderTest {
 protected:
  // Runs the typed pair over one file and expects one report for it.
  FileReport RunOver(const std::string& path, const std::string& search,
                     const std::string& replacement) {
    RecordingSink sink;
    RunReplace(VectorList({path}), PairSet::FromTyped(search, replacement), sink, RunOptions(fileio::SystemFileSystem()));
    EXPECT_EQ(sink.order, "D");
    return sink.done.empty() ? FileReport() : sink.done[0];
  }
};

// 表a\a over and over on one line: "\a" matches only where the backslash
// is a character of its own, never at 表's second byte.
TEST_F(HugeInput, FileOfOneHundredMegabytesOnOneLine) {
  const std::size_t units = kOneLineFileBytes / 5;
  const std::string path = Put("one-line.txt", Repeat(kHyou + "a\\a", units) + "\r\n");
  const FileReport report = RunOver(path, "\\\\a", "!");
  EXPECT_EQ(report.replacements, units);
  EXPECT_TRUE(report.changed);
  EXPECT_TRUE(SameBytes(Bytes(path), Repeat(kHyou + "a!", units) + "\r\n"));
}

TEST_F(HugeInput, LineOfAMillionMatches) {
  const std::size_t units = 1000000;
  const std::string path = Put("matches.txt", Repeat(kFullB + "a", units) + "\r\nend a");
  const FileReport report = RunOver(path, "a", "\\t");
  EXPECT_EQ(report.replacements, units + 1);
  EXPECT_TRUE(SameBytes(Bytes(path), Repeat(kFullB + "\t", units) + "\r\nend \t"));
}

// A 100 KB search string of 表n示 (escape decoding must not read 表's 0x5C
// and the n as a line break) and a 100 KB replacement: replaced where the
// whole string stands within one line, and nowhere else.
TEST_F(HugeInput, SearchAndReplacementOfOneHundredKilobytes) {
  const std::size_t units = 100 * 1024 / 5;
  const std::string search = Repeat(kHyou + "n" + kJi, units);
  const std::string replacement = Repeat(kChi + kKan, units);
  const std::string allButLast = search.substr(0, search.size() - 2);
  const std::string half = search.substr(0, search.size() / 2);
  const std::string whole = Put("whole.txt", "head" + search + "tail\n" + allButLast + "\n");
  const std::string split = Put("split.txt", half + "\r\n" + half + "\r\n");
  const std::string shorter = Put("shorter.txt", "short\n");

  RecordingSink sink;
  RunReplace(VectorList({whole, split, shorter}), PairSet::FromTyped(search, replacement), sink, RunOptions(fileio::SystemFileSystem()));
  ASSERT_EQ(sink.order, "DDD");
  EXPECT_EQ(sink.done[0].replacements, 1u);
  EXPECT_TRUE(SameBytes(Bytes(whole), "head" + replacement + "tail\r\n" + allButLast + "\r\n"));
  EXPECT_EQ(sink.done[1].replacements, 0u) << "no match across a line end";
  EXPECT_TRUE(SameBytes(Bytes(split), half + "\r\n" + half + "\r\n"));
  EXPECT_FALSE(sink.done[1].changed);
  EXPECT_EQ(Bytes(shorter), "short\r\n");
}

}  // namespace
