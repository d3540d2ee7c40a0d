// The settings file: a table of files as a person or a crash may leave
// them (garbled lines skipped, the rest kept), odd values written and read
// back the same, and the file written whole or not at all.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "settings/Settings.h"
#include "tests/common/ScratchFolderTest.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Tests the settings at three levels: ParseSettings on raw bytes, Set and FormatSettings on
// entries in memory, and LoadSettings and SaveSettings on real files in a scratch folder. Entries
// come back in a fixed order, so comparing whole lists checks the order as well as the keys and
// values. The file tests rely on the format tests: they compare the saved bytes with what
// FormatSettings gives.
struct ParseCase {
  const char* name;
  std::string bytes;
  Entries entries;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, KeepsTheGoodLinesOnly) {
  EXPECT_EQ(ParseSettings(GetParam().bytes).Entries(), GetParam().entries);
}

// A line is split at its first equals sign, so a==b=c gives the key a and the value =b=c. A
// repeated key keeps its first place but takes its last value: a=1, b=2, a=3 gives a=3 and then
// b=2. Strings holding a NUL are built with an explicit length, which must be changed along with
// the text. The byte order mark is a literal of its own because the a after it would otherwise be
// read as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseTable,
    ::testing::Values(
        ParseCase{"empty", "", {}},
        ParseCase{"crlf_lf_and_no_end", "a=1\r\nb=2\nc=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        ParseCase{"byte_order_mark", "\xEF\xBB\xBF" "a=1\r\n", {{"a", "1"}}},
        ParseCase{"comments_and_empty_lines", "# x=1\r\n; y=2\r\n\r\nz=3\r\n", {{"z", "3"}}},
        ParseCase{"no_equals_sign", "garbage\r\na=1\r\n", {{"a", "1"}}},
        ParseCase{"empty_key", "=1\r\na=1\r\n", {{"a", "1"}}},
        ParseCase{"key_with_a_space", "a b=1\r\n a=2\r\nc=3\r\n", {{"c", "3"}}},
        ParseCase{"key_not_ascii", "検索=1\r\nc=3\r\n", {{"c", "3"}}},
        ParseCase{"value_not_utf8", "a=\x8C\x9F\x8D\xF5\r\nb=2\r\n", {{"b", "2"}}},  // Shift-JIS 検索
        ParseCase{"value_cut_utf8", "a=\xE6\xA4\r\nb=2\r\n", {{"b", "2"}}},
        ParseCase{"nul_in_value", std::string("a=x\0y\r\nb=2\r\n", 12), {{"b", "2"}}},
        ParseCase{"lone_cr_in_value", "a=x\ry\r\nb=2\r\n", {{"b", "2"}}},
        ParseCase{"empty_value", "a=\r\n", {{"a", ""}}},
        ParseCase{"equals_in_value", "a==b=c\r\n", {{"a", "=b=c"}}},
        ParseCase{"spaces_kept_in_value", "a= x \r\n", {{"a", " x "}}},
        ParseCase{"last_of_a_repeated_key", "a=1\r\nb=2\r\na=3\r\n", {{"a", "3"}, {"b", "2"}}},
        ParseCase{"all_binary", std::string("\xFF\xFE\x00\x01=\n\x80", 8), {}}));

// Values a person may type or a later feature may keep, through the file
// and back.
TEST(SettingsFormat, OddValuesComeBackTheSame) {
  // A # or ; starts a comment only at the start of a line, so values beginning with them need no
  // escape. Spaces at both ends must survive too, as nothing is trimmed.
  const Entries odd = {
      {"plain", "abc"},
      {"empty", ""},
      {"equals", "=a=b="},
      {"hash", "#not a comment"},
      {"semicolon", ";nor this"},
      {"spaces", "  both ends  "},
      {"tab.and.backslash", "a\tb\\n\\"},
      {"japanese", "置換リスト 12 組 ｶﾀｶﾅ 表ソ"},
      {"outside_bmp", "\xF0\x9F\x98\x80 \xF0\xA0\xAE\xB7"},
      {"Key_9-x", "mixed key characters"},
  };
  Settings settings;
  for (const auto& e : odd) ASSERT_TRUE(settings.Set(e.first, e.second)) << e.first;
  const std::string text = FormatSettings(settings);
  EXPECT_EQ(text.compare(0, 1, "#"), 0) << "a comment line first";
  // The first LF must come right after a CR. Text with no line end fails as well, since npos is
  // not equal to npos + 1, which wraps to 0.
  EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1) << "CR LF line ends";
  EXPECT_EQ(ParseSettings(text).Entries(), odd);
}

TEST(SettingsFormat, RefusesWhatALineCannotHold) {
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"", "x"},       {"a b", "x"},      {"a=b", "x"},         {"検索", "x"},
      {"a", "x\ry"},   {"a", "x\ny"},     {"a", std::string("x\0y", 3)},
      {"a", "\x8C\x9F"},  // Shift-JIS, not UTF-8
  };
  for (const auto& r : refused) {
    Settings settings;
    // The entry set beforehand shows that a refused value does not overwrite or clear the old one,
    // and that a refused key adds nothing.
    ASSERT_TRUE(settings.Set("a", "before"));
    EXPECT_FALSE(settings.Set(r.first, r.second)) << r.first << "=" << r.second;
    EXPECT_EQ(settings.Entries(), (Entries{{"a", "before"}})) << "nothing changed";
  }
}

TEST(SettingsFormat, SetReplacesInPlaceAndRemoveTakesAPrefix) {
  Settings settings;
  settings.Set("pairs.1", "x");
  settings.Set("other", "o");
  settings.Set("pairs.2", "y");
  // Setting pairs.1 again changes its value where it stands, ahead of other, and does not move it
  // to the end.
  settings.Set("pairs.1", "z");
  EXPECT_EQ(settings.Entries(), (Entries{{"pairs.1", "z"}, {"other", "o"}, {"pairs.2", "y"}}));
  settings.RemoveStartingWith("pairs.");
  EXPECT_EQ(settings.Entries(), (Entries{{"other", "o"}}));
  EXPECT_FALSE(settings.Has("pairs.2"));
  EXPECT_EQ(settings.Get("pairs.2", "default"), "default");
  EXPECT_EQ(settings.Get("other", "default"), "o");
}

class SettingsFile : public ScratchFolderTest {};

// Neither case is reported as an error: the caller gets empty settings, from which the restore
// functions give their defaults.
TEST_F(SettingsFile, MissingOrAFolderGivesNone) {
  EXPECT_TRUE(LoadSettings(files_, PathOf("missing.ini")).Entries().empty());
  EXPECT_TRUE(LoadSettings(files_, dir_.u8string()).Entries().empty());
}

TEST_F(SettingsFile, SavedWholeAndReadBack) {
  const std::string path = Put("settings.ini", "old=1\r\n");
  Settings settings;
  settings.Set("a", "検索");
  ASSERT_TRUE(SaveSettings(files_, path, settings));
  // The old entry is not merged in: the file becomes exactly the text of the new settings.
  EXPECT_EQ(Bytes(path), FormatSettings(settings));
  EXPECT_EQ(LoadSettings(files_, path).Entries(), settings.Entries());
  // Counts the entries in the folder; 1 means that settings.ini stands there alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1)
      << "no new file left beside it";
}

// A full disk while the new file is written: the old one stays whole.
TEST_F(SettingsFile, AFailedSaveLeavesTheOldFile) {
  const std::string path = Put("settings.ini", "old=1\r\n");
  Settings settings;
  // A value of 100 characters makes the text longer than the ten bytes let through below, so the
  // write is sure to fail partway.
  settings.Set("a", std::string(100, 'x'));
  files_.FailWritesAfter(10);
  EXPECT_FALSE(SaveSettings(files_, path, settings));
  EXPECT_EQ(Bytes(path), "old=1\r\n");
  // The partly written new file must be gone as well, not just the old one kept.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

// A folder holding the file's name makes the save fail; it must not be removed or replaced to make
// room.
TEST_F(SettingsFile, AFolderInItsPlaceIsNotWritten) {
  std::filesystem::create_directories(dir_ / "settings.ini");
  Settings settings;
  settings.Set("a", "1");
  EXPECT_FALSE(SaveSettings(files_, PathOf("settings.ini"), settings));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "settings.ini"));
}

}  // namespace
