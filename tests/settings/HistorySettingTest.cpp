// The fields' history: newest first, each text once, at most twenty; kept
// in the settings file and read back, a garbled part costing only itself.
#include <gtest/gtest.h>

#include "settings/HistorySetting.h"

namespace {

TEST(History, TheNewestComesFirstEachTextOnceAtMostTwenty) {
  std::vector<std::string> history;
  RememberText(history, "a");
  RememberText(history, "b");
  RememberText(history, "");
  EXPECT_EQ(history, (std::vector<std::string>{"b", "a"})) << "an empty text is none";
  RememberText(history, "a");
  EXPECT_EQ(history, (std::vector<std::string>{"a", "b"})) << "moved to the front, not twice";
  // Thirty new texts on top of "a" and "b" make 32 different ones, so the cut to twenty drops "a",
  // "b" and t0 to t9. What is left runs from t29 down to t10.
  for (int i = 0; i < 30; ++i) RememberText(history, "t" + std::to_string(i));
  ASSERT_EQ(history.size(), kHistoryLength);
  EXPECT_EQ(history.front(), "t29");
  EXPECT_EQ(history.back(), "t10") << "the oldest dropped";
}

TEST(History, ComesBackThroughTheFile) {
  StoredHistory history;
  history.search = {"旧社名", "a\\tb", "😀 x"};
  history.replacement = {"新社名"};
  Settings settings;
  settings.Set("encoding", "sjis");
  // Number 9 lies past the three texts stored below. Reading stops at the gap after 3, so a
  // leftover would not show in the restored lists; only the Has check further down can tell that
  // storing removed it.
  settings.Set("history.search.9", "stale");
  StoreHistory(settings, history);
  const Settings read = ParseSettings(FormatSettings(settings));
  const StoredHistory back = RestoreHistory(read);
  EXPECT_EQ(back.search, history.search);
  EXPECT_EQ(back.replacement, history.replacement);
  EXPECT_FALSE(read.Has("history.search.9")) << "the old history goes whole";
  EXPECT_EQ(read.Get("encoding"), "sjis") << "other keys stay";
  EXPECT_EQ(read.Get("history.search.1"), "旧社名");
}

// A missing number ends the reading, but an empty value or a repeated text is only skipped: in the
// last row 2 is empty and 3 repeats "a", yet "d" at 4 is still read.
TEST(History, AGarbledFileCostsOnlyItsGarbledPart) {
  const struct {
    const char* file;
    std::vector<std::string> search;
  } cases[] = {
      {"", {}},
      {"history.search.1=a\nhistory.search.2=b\n", {"a", "b"}},
      {"history.search.1=a\nhistory.search.3=c\n", {"a"}},  // stops at the gap
      {"history.search.2=b\n", {}},
      {"history.search.1=a\nhistory.search.2=\nhistory.search.3=a\nhistory.search.4=d\n", {"a", "d"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RestoreHistory(ParseSettings(c.file)).search, c.search) << c.file;
  std::string many;
  // The 25 texts all differ, so none falls out as a repeat and only the length limit can shorten
  // the list.
  for (int i = 1; i <= 25; ++i) many += "history.replacement." + std::to_string(i) + "=r" + std::to_string(i) + "\n";
  EXPECT_EQ(RestoreHistory(ParseSettings(many)).replacement.size(), kHistoryLength);
}

}  // namespace
