// The run's options as the settings file keeps them across starts:
//
//   encoding=auto          (auto, sjis or utf-8: what each file is read as)
//   keepLineEnds=0         (1: every line end stays as it is)
//   keepModificationTime=0 (1: a rewritten file keeps its last-write time)
//   keepGoing=0            (1: a file that fails is reported and the run goes on)
//   backup=0               (1: a file rewritten keeps its old bytes beside it)
//   backupSuffix=.bak      (what the backup's name adds to the file's)
//   durable=0              (1: written so that a power loss leaves each file whole)
//   regex=0                (1: the search is a regular expression)
//
// A key that is missing or holds anything else gives its default (auto,
// 0, 0, 0, 0, .bak, 0, 0), each key on its own: one bad value costs only that
// setting (an empty suffix is a bad one, as the command line's -b refuses it).
#pragma once

#include "charset/Encoding.h"
#include "settings/Settings.h"

struct StoredRunSetting {
  EncodingChoice encoding = EncodingChoice::Auto;
  bool keepLineEnds = false;
  bool keepModificationTime = false;
  bool keepGoing = false;
  bool backup = false;
  std::string backupSuffix = ".bak";  // never empty
  bool durable = false;
  bool regex = false;
};

// The suffix a backup may take: the command line's rule, not empty.
bool IsBackupSuffix(const std::string& suffix);

// Sets the run's keys in settings (others are left as they are).
void StoreRunSetting(Settings& settings, const StoredRunSetting& run);

// The options the settings keep; the default of each one that is missing or bad.
StoredRunSetting RestoreRunSetting(const Settings& settings);
