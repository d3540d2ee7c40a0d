// The replacement list in use, as the settings file keeps it across starts:
//
//   pairs.use=1          (1: the list is in use; anything else: not)
//   pairs.count=2
//   pairs.1=旧社名<TAB>新社名
//   pairs.2=a\tb<TAB>c\\d
//
// A key per pair, holding the pair as a line of a list file holds it (the
// search, a tab, the replacement, each with the escapes \n, \t, \\), in
// UTF-8: the file stays readable, and a pair is one line a person can
// mend. A stored list is taken only whole: a missing or extra key, a line
// without its one tab, a bad escape, an empty or a repeated search, and the list is dropped (no list, not in use), as a
// garbled file is. Any character may stand in a pair, as in a typed one.
#pragma once

#include <string>
#include <vector>

#include "replace/PairListFile.h"
#include "settings/Settings.h"

struct StoredPairList {
  bool inUse = false;
  std::vector<ReplacePair> pairs;  // UTF-8, escapes decoded
};

// The most pairs a stored list may hold; a count above it is garbled.
constexpr std::size_t kMaxStoredPairs = 1000000;

// Replaces the list's keys in settings with list. False when a pair cannot
// be kept in a settings line (a CR in it): then no list is kept at all.
bool StorePairList(Settings& settings, const StoredPairList& list);

// The list the settings keep; none (empty, not in use) when they keep
// none or a bad one. A list of no pairs is never in use.
StoredPairList RestorePairList(const Settings& settings);
