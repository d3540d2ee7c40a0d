// The list in use kept in the settings: pairs with every escape and odd
// first characters come back the same; a stored list that is bad in any
// way comes back as no list, never half of one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/PairListSetting.h"

namespace {

// The conversions the window makes with code page 932, here on ASCII and
// UTF-8 bytes passed as they are; a smiley (F0 9F 98 80) is refused, as
// code page 932 refuses it. What is tested is the keys, not the code page.
std::string ToUtf8(const std::string& bytes) { return bytes; }
bool ToShiftJis(const std::string& utf8, std::string& out, std::string& problem) {
  if (utf8.find("\xF0\x9F\x98\x80") != std::string::npos) {
    problem = "holds U+1F600";
    return false;
  }
  out = utf8;
  return true;
}

StoredPairList Restore(const Settings& settings) { return RestorePairList(settings, ToShiftJis); }

Settings Stored(const std::vector<std::pair<std::string, std::string>>& entries) {
  Settings settings;
  for (const auto& e : entries) EXPECT_TRUE(settings.Set(e.first, e.second)) << e.first;
  return settings;
}

TEST(PairListSetting, PairsComeBackTheSame) {
  StoredPairList list;
  list.inUse = true;
  list.pairs = {{"A", "B"}, {"B", "A"},  {"tab\there", "lf\nthere"}, {"back\\slash", "\\"},
                {"#define", "#x"}, {"\\n", "\\t"}, {" spaced ", ""},          {"=", "=="}};
  Settings settings;
  settings.Set("other", "kept");
  ASSERT_TRUE(StorePairList(settings, list, ToUtf8));
  EXPECT_EQ(settings.Get("pairs.count"), "8");
  EXPECT_EQ(settings.Get("pairs.3"), "tab\\there\tlf\\nthere") << "a list file's line";
  EXPECT_EQ(settings.Get("other"), "kept");
  const Settings reread = ParseSettings(FormatSettings(settings));
  const StoredPairList back = Restore(reread);
  EXPECT_TRUE(back.inUse);
  EXPECT_EQ(back.pairs, list.pairs);

  list.inUse = false;
  ASSERT_TRUE(StorePairList(settings, list, ToUtf8));
  EXPECT_FALSE(Restore(settings).inUse);
  EXPECT_EQ(Restore(settings).pairs, list.pairs);
}

TEST(PairListSetting, AShorterListLeavesNoOldKeys) {
  StoredPairList list;
  list.pairs = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
  Settings settings;
  ASSERT_TRUE(StorePairList(settings, list, ToUtf8));
  list.pairs.resize(1);
  ASSERT_TRUE(StorePairList(settings, list, ToUtf8));
  EXPECT_FALSE(settings.Has("pairs.2"));
  EXPECT_EQ(Restore(settings).pairs, list.pairs);
}

TEST(PairListSetting, ANoPairListIsNeverInUse) {
  StoredPairList list;
  list.inUse = true;
  Settings settings;
  ASSERT_TRUE(StorePairList(settings, list, ToUtf8));
  EXPECT_EQ(settings.Get("pairs.use"), "0");
  EXPECT_FALSE(Restore(Stored({{"pairs.use", "1"}, {"pairs.count", "0"}})).inUse);
}

// A CR cannot stand in a settings line: the list is not kept at all.
TEST(PairListSetting, APairWithACrKeepsNoList) {
  StoredPairList list;
  list.inUse = true;
  list.pairs = {{"a", "1"}, {"b\r", "2"}};
  Settings settings = Stored({{"pairs.use", "1"}, {"pairs.count", "1"}, {"pairs.1", "x\ty"}});
  EXPECT_FALSE(StorePairList(settings, list, ToUtf8));
  EXPECT_TRUE(Restore(settings).pairs.empty());
  EXPECT_FALSE(settings.Has("pairs.1"));
}

struct BadCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> entries;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadStoredList : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadStoredList, GivesNoList) {
  const StoredPairList list = Restore(Stored(GetParam().entries));
  EXPECT_FALSE(list.inUse);
  EXPECT_TRUE(list.pairs.empty());
}

#define GOOD_FIRST {"pairs.use", "1"}, {"pairs.1", "a\tb"}
INSTANTIATE_TEST_SUITE_P(
    Lists, BadStoredList,
    ::testing::Values(
        BadCase{"no_count", {GOOD_FIRST}},
        BadCase{"count_not_a_number", {GOOD_FIRST, {"pairs.count", "one"}}},
        BadCase{"count_signed", {GOOD_FIRST, {"pairs.count", "+1"}}},
        BadCase{"count_too_large", {GOOD_FIRST, {"pairs.count", "99999999999999999999"}}},
        BadCase{"a_pair_missing", {GOOD_FIRST, {"pairs.count", "2"}}},
        BadCase{"more_pairs_than_counted", {GOOD_FIRST, {"pairs.2", "c\td"}, {"pairs.count", "1"}}},
        BadCase{"no_tab", {GOOD_FIRST, {"pairs.2", "cd"}, {"pairs.count", "2"}}},
        BadCase{"two_tabs", {GOOD_FIRST, {"pairs.2", "c\td\te"}, {"pairs.count", "2"}}},
        BadCase{"bad_escape", {GOOD_FIRST, {"pairs.2", "c\\x\td"}, {"pairs.count", "2"}}},
        BadCase{"lone_backslash_at_end", {GOOD_FIRST, {"pairs.2", "c\td\\"}, {"pairs.count", "2"}}},
        BadCase{"empty_search", {GOOD_FIRST, {"pairs.2", "\td"}, {"pairs.count", "2"}}},
        BadCase{"repeated_search", {GOOD_FIRST, {"pairs.2", "a\tc"}, {"pairs.count", "2"}}},
        BadCase{"repeated_escaped_search", {{"pairs.1", "\\t\tx"}, {"pairs.2", "\\t\ty"}, {"pairs.count", "2"}}},
        BadCase{"not_shift_jis", {GOOD_FIRST, {"pairs.2", "\xF0\x9F\x98\x80\td"}, {"pairs.count", "2"}}}));
#undef GOOD_FIRST

}  // namespace
