// The folder dialog's keys: texts as they are, flags as 0 or 1.
#include "settings/FolderAddSetting.h"

namespace {

// Copies the folder dialog's values to and from five settings keys. Storing and restoring share
// these names, so renaming one makes values saved under the old name fall back to their defaults.
const char kFolderKey[] = "folderAdd.folder";
const char kIncludeKey[] = "folderAdd.include";
const char kExcludeKey[] = "folderAdd.exclude";
const char kSubfoldersKey[] = "folderAdd.subfolders";
const char kHiddenKey[] = "folderAdd.hidden";

}  // namespace

void StoreFolderAdd(Settings& settings, const StoredFolderAdd& folderAdd) {
  settings.Set(kFolderKey, folderAdd.folder);
  settings.Set(kIncludeKey, folderAdd.include);
  settings.Set(kExcludeKey, folderAdd.exclude);
  settings.Set(kSubfoldersKey, folderAdd.subfolders ? "1" : "0");
  settings.Set(kHiddenKey, folderAdd.hidden ? "1" : "0");
}

StoredFolderAdd RestoreFolderAdd(const Settings& settings) {
  StoredFolderAdd folderAdd;
  // The fresh folderAdd already holds the defaults, so each field passes its own value as the
  // fallback: without an include key, the result is *.txt.
  folderAdd.folder = settings.Get(kFolderKey, folderAdd.folder);
  folderAdd.include = settings.Get(kIncludeKey, folderAdd.include);
  folderAdd.exclude = settings.Get(kExcludeKey, folderAdd.exclude);
  folderAdd.subfolders = settings.Flag(kSubfoldersKey, folderAdd.subfolders);
  folderAdd.hidden = settings.Flag(kHiddenKey, folderAdd.hidden);
  return folderAdd;
}
