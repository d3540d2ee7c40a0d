// What the bad-input tests share: comparing files of any size byte for byte
// with a readable failure, building large inputs, and the list that most of
// them run over: a good file, the bad entry, another good file. The bad
// entry's outcome is then judged by what became of all three.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/common/RunTestSupport.h"

namespace badinput {

// unit written times in a row.
inline std::string Repeat(const std::string& unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// Equal bytes; on a difference, says where instead of printing megabytes.
inline ::testing::AssertionResult SameBytes(const std::string& actual,
                                            const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  auto around = [at](const std::string& s) {
    std::string shown;
    const std::size_t from = at < 8 ? 0 : at - 8;
    for (std::size_t i = from; i < s.size() && i < at + 8; ++i) {
      static const char kHex[] = "0123456789ABCDEF";
      const unsigned char c = static_cast<unsigned char>(s[i]);
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
      shown += i + 1 == at ? '|' : ' ';
    }
    return shown;
  };
  return ::testing::AssertionFailure()
         << actual.size() << " bytes instead of " << expected.size() << ", first difference at "
         << at << "\n  actual:   " << around(actual) << "\n  expected: " << around(expected);
}

// The list good, bad, good: "a" is to become "b" in the good files.
class GoodBadGood : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    before_ = Put("before.txt", "a\n");
    after_ = Put("after.txt", "a\r\n");
  }

  RecordingSink RunWithInTheMiddle(const std::string& bad) {
    RecordingSink sink;
    RunOptions options(files_);
    RunReplace(VectorList({before_, bad, after_}), PairSet::FromTyped("a", "b"), sink, options);
    return sink;
  }

  // The run rewrote the first file, stopped at the bad entry with kind, and
  // left the last file untouched.
  void ExpectStoppedAtTheMiddle(const RecordingSink& sink, FailureKind kind) {
    ASSERT_EQ(sink.order, "DF");
    EXPECT_EQ(sink.failed[0].kind, kind);
    EXPECT_EQ(sink.failed[0].index, 1);
    EXPECT_EQ(Bytes(before_), "b\r\n");
    EXPECT_EQ(Bytes(after_), "a\r\n") << "a file after the failure was touched";
  }

  // The run went through all three files.
  void ExpectAllThreeDone(const RecordingSink& sink) {
    ASSERT_EQ(sink.order, "DDD");
    EXPECT_EQ(Bytes(before_), "b\r\n");
    EXPECT_EQ(Bytes(after_), "b\r\n");
  }

  std::string before_, after_;
};

}  // namespace badinput
