// See HistorySetting.h.
#include "settings/HistorySetting.h"

#include <algorithm>

namespace {

// Both prefixes below begin with this one, so a single removal in StoreHistory clears both lists.
const char kPrefix[] = "history.";
const char kSearch[] = "history.search.";
const char kReplacement[] = "history.replacement.";

void StoreTexts(Settings& settings, const char* prefix, const std::vector<std::string>& texts) {
  std::size_t number = 0;
  for (const std::string& text : texts) {
    if (number == kHistoryLength) break;
    // The number advances only when a text was stored, so the keys have no gap, at which
    // RestoreTexts would stop: "a", "", "b" become .1=a and .2=b.
    if (!text.empty() && settings.Set(prefix + std::to_string(number + 1), text)) ++number;
  }
}

std::vector<std::string> RestoreTexts(const Settings& settings, const char* prefix) {
  std::vector<std::string> texts;
  for (std::size_t number = 1; number <= kHistoryLength; ++number) {
    const std::string key = prefix + std::to_string(number);
    if (!settings.Has(key)) break;
    const std::string text = settings.Get(key);
    // Of equal texts the first read stays, which is the newest.
    if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
  }
  return texts;
}

}  // namespace

void RememberText(std::vector<std::string>& history, const std::string& text) {
  if (text.empty()) return;
  // Erasing before inserting keeps each text once: b put into a, b, c gives b, a, c. text must not
  // refer to an element of history, as this moves the elements.
  history.erase(std::remove(history.begin(), history.end(), text), history.end());
  history.insert(history.begin(), text);
  if (history.size() > kHistoryLength) history.resize(kHistoryLength);
}

void StoreHistory(Settings& settings, const StoredHistory& history) {
  // Without this, a list shorter than the stored one would leave old higher numbers behind, and
  // they would be read back as its tail.
  settings.RemoveStartingWith(kPrefix);
  StoreTexts(settings, kSearch, history.search);
  StoreTexts(settings, kReplacement, history.replacement);
}

StoredHistory RestoreHistory(const Settings& settings) {
  StoredHistory history;
  history.search = RestoreTexts(settings, kSearch);
  history.replacement = RestoreTexts(settings, kReplacement);
  return history;
}
