// The last values of the dialog "ﾌｫﾙﾀﾞを追加", as the settings file keeps
// them across starts:
//
//   folderAdd.folder=C:\文書          (the folder, in the path form)
//   folderAdd.include=*.txt;*.csv     (the include masks as typed)
//   folderAdd.exclude=old/;*.bak      (the exclude masks as typed)
//   folderAdd.subfolders=1            (1: subfolders are walked too)
//   folderAdd.hidden=0                (1: hidden and system entries taken)
//
// A key that is missing gives its default (no folder, *.txt, no exclude,
// subfolders on, hidden off); a flag holding anything but 0 or 1 gives its
// default too. Each key on its own: one bad value costs only that value.
#pragma once

#include <string>

#include "settings/Settings.h"

struct StoredFolderAdd {
  std::string folder;
  std::string include = "*.txt";
  std::string exclude;
  bool subfolders = true;
  bool hidden = false;
};

// Sets the five keys in settings (others are left as they are). A text
// the file cannot hold (a line break, bytes that are not UTF-8) leaves its
// key as it was.
void StoreFolderAdd(Settings& settings, const StoredFolderAdd& folderAdd);

// The values the settings keep; the default of each one that is missing or bad.
StoredFolderAdd RestoreFolderAdd(const Settings& settings);
