// The list in use kept in the settings: pairs with every escape and odd
// first characters come back the same; a stored list that is bad in any
// way comes back as no list, never half of one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/PairListSetting.h"

namespace {

// Stores pair lists as the settings keys pairs.use, pairs.count and pairs.1 upwards, then checks
// what can be read back from them. Some tests go through StorePairList and back through Restore;
// others write the keys by hand with Stored, so that Restore meets states StorePairList would not
// leave. Both ways end at the same two results, the inUse flag and the pairs.
StoredPairList Restore(const Settings& settings) { return RestorePairList(settings); }

// Sets the entries in the order given. A key or value that Set refuses fails the test here, so a
// bad list is turned down for the reason its case names and not because an entry never got in.
Settings Stored(const std::vector<std::pair<std::string, std::string>>& entries) {
  Settings settings;
  for (const auto& e : entries) EXPECT_TRUE(settings.Set(e.first, e.second)) << e.first;
  return settings;
}

TEST(PairListSetting, PairsComeBackTheSame) {
  StoredPairList list;
  list.inUse = true;
  // あ (E3 81 82) ends in a lead byte of Shift-JIS: its escapes are UTF-8's.
  list.pairs = {{"A", "B"}, {"B", "A"},  {"tab\there", "lf\nthere"}, {"back\\slash", "\\"},
                {"#define", "#x"}, {"\\n", "\\t"}, {" spaced ", ""},          {"=", "=="},
                {"\xF0\x9F\x98\x80", "\xF0\xA0\xAE\xB7\xE3\x81\x82\\"}, {"\xE3\x81\x82\t", "\xE2\x91\xA0"}};
  Settings settings;
  settings.Set("other", "kept");
  ASSERT_TRUE(StorePairList(settings, list));
  EXPECT_EQ(settings.Get("pairs.count"), "10");
  // The tenth pair's search ends in a real tab, which is written as a backslash and a t. The one
  // raw tab left in the line is therefore the separator between search and replacement.
  EXPECT_EQ(settings.Get("pairs.10"), "\xE3\x81\x82\\t\t\xE2\x91\xA0") << "UTF-8 as it is";
  EXPECT_EQ(settings.Get("pairs.3"), "tab\\there\tlf\\nthere") << "a list file's line";
  EXPECT_EQ(settings.Get("other"), "kept");
  const Settings reread = ParseSettings(FormatSettings(settings));
  const StoredPairList back = Restore(reread);
  EXPECT_TRUE(back.inUse);
  EXPECT_EQ(back.pairs, list.pairs);

  // The flag is stored apart from the pairs: switching the list off must not lose its contents.
  list.inUse = false;
  ASSERT_TRUE(StorePairList(settings, list));
  EXPECT_FALSE(Restore(settings).inUse);
  EXPECT_EQ(Restore(settings).pairs, list.pairs);
}

TEST(PairListSetting, AShorterListLeavesNoOldKeys) {
  StoredPairList list;
  list.pairs = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
  Settings settings;
  ASSERT_TRUE(StorePairList(settings, list));
  // Going from three pairs to one must also remove pairs.2 and pairs.3. If they stayed beside a
  // count of 1, the next restore would refuse the whole list, as the more_pairs_than_counted case
  // shows.
  list.pairs.resize(1);
  ASSERT_TRUE(StorePairList(settings, list));
  EXPECT_FALSE(settings.Has("pairs.2"));
  EXPECT_EQ(Restore(settings).pairs, list.pairs);
}

// The rule is kept on both sides: storing an empty list writes 0 though inUse is true, and a
// hand-made 1 beside a count of 0 is read as not in use.
TEST(PairListSetting, ANoPairListIsNeverInUse) {
  StoredPairList list;
  list.inUse = true;
  Settings settings;
  ASSERT_TRUE(StorePairList(settings, list));
  EXPECT_EQ(settings.Get("pairs.use"), "0");
  EXPECT_FALSE(Restore(Stored({{"pairs.use", "1"}, {"pairs.count", "0"}})).inUse);
}

// A CR cannot stand in a settings line: the list is not kept at all.
TEST(PairListSetting, APairWithACrKeepsNoList) {
  StoredPairList list;
  list.inUse = true;
  list.pairs = {{"a", "1"}, {"b\r", "2"}};
  // An older, good list is already stored. The failed store takes it away too, so neither the old
  // pair nor the new list's good first pair can come back as if it were the list asked for.
  Settings settings = Stored({{"pairs.use", "1"}, {"pairs.count", "1"}, {"pairs.1", "x\ty"}});
  EXPECT_FALSE(StorePairList(settings, list));
  EXPECT_TRUE(Restore(settings).pairs.empty());
  EXPECT_FALSE(settings.Has("pairs.1"));
}

struct BadCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> entries;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadStoredList : public ::testing::TestWithParam<BadCase> {};

// Most cases hold a good first pair, so a restore that stopped at the first bad entry and kept
// what it had would fail here.
TEST_P(BadStoredList, GivesNoList) {
  const StoredPairList list = Restore(Stored(GetParam().entries));
  EXPECT_FALSE(list.inUse);
  EXPECT_TRUE(list.pairs.empty());
}

// Expands to two entries with a comma between them, so it can only stand inside a braced list of
// entries.
#define GOOD_FIRST {"pairs.use", "1"}, {"pairs.1", "a\tb"}
// The count must be plain digits and must match the pair keys exactly, neither more nor fewer.
// 99999999999999999999 is beyond 64 bits, so it must be refused and not wrapped round. Repeats are
// refused even when the replacements differ, as with a to b and then a to c.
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
        BadCase{"repeated_search_beyond_shift_jis",
                {{"pairs.1", "\xF0\x9F\x98\x80\tx"}, {"pairs.2", "\xF0\x9F\x98\x80\ty"}, {"pairs.count", "2"}}}));
#undef GOOD_FIRST

}  // namespace
