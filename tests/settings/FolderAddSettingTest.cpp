// The folder dialog's last values kept in the settings: each comes back
// through the file's bytes (Japanese folders and masks included); a
// missing or bad value gives that value's default and leaves the others
// as stored.
#include <gtest/gtest.h>

#include <string>

#include "settings/FolderAddSetting.h"

namespace {

std::string Shown(const StoredFolderAdd& f) {
  return f.folder + "|" + f.include + "|" + f.exclude + "|" + (f.subfolders ? "1" : "0") + (f.hidden ? "1" : "0");
}

TEST(FolderAddSetting, EveryValueComesBackThroughTheFile) {
  for (int flags = 0; flags < 4; ++flags) {
    StoredFolderAdd folderAdd;
    folderAdd.folder = "C:\\文書\\議事録 2026";
    folderAdd.include = "*.txt; *.csv";
    folderAdd.exclude = "old\\;*.bak";
    folderAdd.subfolders = flags & 1;
    folderAdd.hidden = flags & 2;
    Settings settings;
    settings.Set("encoding", "sjis");
    StoreFolderAdd(settings, folderAdd);
    const Settings read = ParseSettings(FormatSettings(settings));
    EXPECT_EQ(Shown(RestoreFolderAdd(read)), Shown(folderAdd)) << flags;
    EXPECT_EQ(read.Get("encoding"), "sjis") << "other keys are left alone";
  }
}

TEST(FolderAddSetting, AMissingOrBadValueGivesItsDefaultAlone) {
  struct Case {
    const char* file;
    const char* shown;
  };
  const Case cases[] = {
      {"", "|*.txt||10"},
      {"folderAdd.folder=D:\\a\nfolderAdd.hidden=1\n", "D:\\a|*.txt||11"},
      {"folderAdd.include=\nfolderAdd.exclude=x/\n", "||x/|10"},  // an empty include stays empty
      {"folderAdd.subfolders=yes\nfolderAdd.hidden=2\n", "|*.txt||10"},
      {"folderAdd.subfolders=0\nfolderAdd.hidden= 1\n", "|*.txt||00"},
      {"folderAdd.folder=a\nfolderAdd.folder=b\n", "b|*.txt||10"},  // the last value holds
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(RestoreFolderAdd(ParseSettings(c.file))), c.shown) << c.file;
}

// A folder name the file cannot hold (bytes that are not UTF-8) is not
// written; the other values are.
TEST(FolderAddSetting, AFolderTheFileCannotHoldLeavesItsKeyAsItWas) {
  Settings settings;
  settings.Set("folderAdd.folder", "C:\\before");
  StoredFolderAdd folderAdd;
  folderAdd.folder = "C:\\\xED\xA0\x80";  // a lone surrogate's three bytes
  folderAdd.include = "*.md";
  StoreFolderAdd(settings, folderAdd);
  EXPECT_EQ(settings.Get("folderAdd.folder"), "C:\\before");
  EXPECT_EQ(settings.Get("folderAdd.include"), "*.md");
}

}  // namespace
