// The list's keys: written from the pairs with the list file's escapes,
// read back with every check the list file makes of a line.
#include "settings/PairListSetting.h"

#include "engine/DecodeEscapes.h"

namespace {

const char kUseKey[] = "pairs.use";
const char kCountKey[] = "pairs.count";
const char kPairPrefix[] = "pairs.";

std::string PairKey(std::size_t index) { return kPairPrefix + std::to_string(index + 1); }

// A decimal count without sign or spaces, at most kMaxStoredPairs; false otherwise.
bool ParseCount(const std::string& text, std::size_t& count) {
  if (text.empty() || text.size() > 7) return false;
  count = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  return count <= kMaxStoredPairs;
}

// One stored pair, checked as a list file's line is; false when bad.
// A settings value is always UTF-8 (Settings::Set and the file's reading
// refuse other bytes).
bool ParseStoredPair(const std::string& line, ReplacePair& pair) {
  const std::size_t tab = line.find('\t');  // a tab is never part of a UTF-8 sequence
  if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos) return false;
  const std::string search = line.substr(0, tab), replacement = line.substr(tab + 1);
  if (!PairFieldEscapesAreGood(search, true) || !PairFieldEscapesAreGood(replacement, true)) return false;
  pair = ReplacePair{DecodeEscapesUtf8(search), DecodeEscapesUtf8(replacement)};
  return true;
}

}  // namespace

bool StorePairList(Settings& settings, const StoredPairList& list) {
  settings.RemoveStartingWith(kPairPrefix);
  for (std::size_t i = 0; i < list.pairs.size(); ++i) {
    const ReplacePair& p = list.pairs[i];
    if (!settings.Set(PairKey(i), EscapedPairField(p.search, true) + "\t" + EscapedPairField(p.replacement, true))) {
      settings.RemoveStartingWith(kPairPrefix);
      return false;
    }
  }
  settings.Set(kCountKey, std::to_string(list.pairs.size()));
  settings.Set(kUseKey, list.inUse && !list.pairs.empty() ? "1" : "0");
  return true;
}

StoredPairList RestorePairList(const Settings& settings) {
  std::size_t count = 0;
  if (!ParseCount(settings.Get(kCountKey), count)) return StoredPairList();
  StoredPairList list;
  for (std::size_t i = 0; i < count; ++i) {
    if (!settings.Has(PairKey(i))) return StoredPairList();
    ReplacePair pair;
    if (!ParseStoredPair(settings.Get(PairKey(i)), pair) ||
        CheckPair(list.pairs, pair, list.pairs.size(), nullptr) != PairListProblem::None)
      return StoredPairList();
    list.pairs.push_back(std::move(pair));
  }
  if (settings.Has(PairKey(count))) return StoredPairList();  // more pairs than counted
  list.inUse = settings.Get(kUseKey) == "1" && !list.pairs.empty();
  return list;
}
