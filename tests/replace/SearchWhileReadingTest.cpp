// The list search begun while a file is read: begun only on bytes that are
// Shift-JIS for sure (or chosen so), given up on anything the rewrite would
// not search over the file's own Shift-JIS bytes, and, when taken, giving the
// very bytes and counts of the search made once the file is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ParallelListSearch.h"
#include "replace/PairSet.h"
#include "tests/common/Matchers.h"
#include "replace/SearchWhileReading.h"
#include "textfile/TextRules.h"

namespace {

using namespace std::string_literals;

constexpr std::size_t kSlice = std::size_t{256} << 10;

// Lines of words, half-width and two-byte characters (表 and ソ end in 0x5C),
// CR LF after each: text form, not UTF-8.
std::string ShiftJisLines(std::size_t bytes) {
  std::string s;
  for (int i = 0; s.size() < bytes; ++i)
    s += i % 3 ? "menu \x95\x5C text \xB1\xB2 te\r\n" : "\x83\x5C\x95\x5C textual menu\r\n";
  return s.substr(0, bytes - bytes % 32) + std::string(bytes % 32, 'z');
}

// The same words as UTF-8 (表 and ソ).
std::string Utf8Lines(std::size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += "menu \xE8\xA1\xA8 text te\r\n";
  return s.substr(0, bytes - bytes % 32) + std::string(bytes % 32, 'z');
}

PairSet List() {
  return PairSet({{"menu", "MENU"}, {"\x95\x5C", "x"}, {"te", "TE"}, {"text", "\x83\x5C"}, {"z", "zz"}});
}

// The read as ReadWholeFile makes it: each slice fed to the scanner, then
// told of. Moving, when asked, before the last slice.
std::unique_ptr<ParallelListWalk> ReadAndTake(const PairSet& pairs, EncodingChoice choice, const std::string& bytes,
                                              std::size_t taken, bool moving) {
  FormScanner scanner(choice == EncodingChoice::Auto);
  SearchWhileReading early(pairs, choice, scanner);
  for (std::size_t got = 0; got < bytes.size();) {
    const std::size_t n = std::min(kSlice, bytes.size() - got);
    scanner.Feed(bytes.data() + got, n);
    got += n;
    if (moving && got == bytes.size()) early.Moving();
    early.Arrived(bytes.data(), got, bytes.size());
  }
  return early.Take(bytes.data(), taken);
}

struct GuessCase {
  const char* name;
  std::string bytes;
  EncodingChoice choice;
  bool list;
  bool moving;
  bool oneByteShort;  // taken as a byte shorter than read
  bool taken;
};

TEST(SearchWhileReading, BegunOnlyOnShiftJisInTextForm) {
  const std::string sjis = ShiftJisLines(3u << 20);
  const std::string utf8 = Utf8Lines(3u << 20);
  const GuessCase cases[] = {
      {"Shift-JIS, the encoding told by the bytes", sjis, EncodingChoice::Auto, true, false, false, true},
      {"Shift-JIS, chosen", sjis, EncodingChoice::ShiftJis, true, false, false, true},
      {"UTF-8 bytes chosen as Shift-JIS", utf8, EncodingChoice::ShiftJis, true, false, false, true},
      {"UTF-8, the encoding told by the bytes", utf8, EncodingChoice::Auto, true, false, false, false},
      {"UTF-8 chosen", sjis, EncodingChoice::Utf8, true, false, false, false},
      {"a UTF-8 mark", "\xEF\xBB\xBF" + sjis, EncodingChoice::Auto, true, false, false, false},
      {"a UTF-16 mark", "\xFF\xFE" + sjis, EncodingChoice::Auto, true, false, false, false},
      {"a lone LF in the last slice", sjis.substr(0, sjis.size() - 10) + "\n" + sjis.substr(0, 9),
       EncodingChoice::Auto, true, false, false, false},
      {"a CR as the last byte", sjis + "\r", EncodingChoice::Auto, true, false, false, false},
      {"a NUL in the first slice", "\0"s + sjis, EncodingChoice::Auto, true, false, false, false},
      {"one pair", sjis, EncodingChoice::Auto, false, false, false, false},
      {"too few bytes for the threads", sjis.substr(0, 1u << 20), EncodingChoice::Auto, true, false, false, false},
      {"the bytes moved", sjis, EncodingChoice::Auto, true, true, false, false},
      {"fewer bytes than told of", sjis, EncodingChoice::Auto, true, false, true, false},
  };
  const PairSet list = List();
  const PairSet one(std::vector<ReplacePair>{{"menu", "MENU"}});
  for (const GuessCase& c : cases) {
    const auto walk = ReadAndTake(c.list ? list : one, c.choice, c.bytes, c.bytes.size() - (c.oneByteShort ? 1 : 0),
                                  c.moving);
    if (c.taken && ParallelListWalk::WorkersOfThisMachine() == 0) continue;  // one processor: no threads to begin
    EXPECT_EQ(walk != nullptr, c.taken) << c.name;
  }
}

// Taken, the walk hands out what the search of the whole file would: the
// same bytes, the same counts per pair.
TEST(SearchWhileReading, TakenWalkReplacesAsASearchOfTheWholeFile) {
  if (ParallelListWalk::WorkersOfThisMachine() == 0) GTEST_SKIP() << "one processor: no search begins early";
  const PairSet list = List();
  for (const std::size_t size : {std::size_t{2} << 20, (std::size_t{5} << 20) + 12345}) {
    const std::string bytes = ShiftJisLines(size);
    auto walk = ReadAndTake(list, EncodingChoice::Auto, bytes, bytes.size(), false);
    ASSERT_NE(walk, nullptr) << size;
    std::string early, whole;
    std::vector<std::size_t> earlyCounts(list.PairCount()), wholeCounts(list.PairCount());
    const Matcher matcher = ShiftJisMatcher(list);
    const std::size_t earlyMade = matcher.RewriteFileBytes(
        bytes.data(), bytes.size(), [&early](const char* p, std::size_t n) { early.append(p, n); }, earlyCounts.data(),
        walk.get());
    const std::size_t wholeMade = matcher.RewriteFileBytes(
        bytes.data(), bytes.size(), [&whole](const char* p, std::size_t n) { whole.append(p, n); },
        wholeCounts.data());
    EXPECT_EQ(earlyMade, wholeMade) << size;
    EXPECT_EQ(earlyCounts, wholeCounts) << size;
    EXPECT_TRUE(early == whole) << size << " bytes: the new bytes differ";
  }
}

}  // namespace
