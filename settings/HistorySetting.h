// The texts last typed in the two fields, newest first, as the settings
// file keeps them across starts and the fields offer them as the user
// types:
//
//   history.search.1=旧社名        (the newest search, then .2, .3, ...)
//   history.replacement.1=新社名
//
// At most kHistoryLength of each. Reading stops at the first number
// missing; an empty text and a text already read are passed over, so a
// garbled file costs only its garbled part.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings/Settings.h"

constexpr std::size_t kHistoryLength = 20;

struct StoredHistory {
  std::vector<std::string> search;       // UTF-8, newest first
  std::vector<std::string> replacement;
};

// Puts text first in history: moved there when it is in it already, else
// added, the oldest dropped beyond kHistoryLength. An empty text changes
// nothing.
void RememberText(std::vector<std::string>& history, const std::string& text);

// Replaces every history key in settings with history's (others are left
// as they are); a text the file cannot hold (not UTF-8) is left out.
void StoreHistory(Settings& settings, const StoredHistory& history);

StoredHistory RestoreHistory(const Settings& settings);
