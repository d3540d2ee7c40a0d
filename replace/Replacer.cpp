// Building the one value of a run's pairs: the single-pair rewrite, or the
// list's two searches (the text's, and the file bytes' with LF as CR LF).
#include "replace/Replacer.h"

#include <utility>

#include "engine/TextEngine.h"
#include "textfile/TextRules.h"

Replacer Replacer::FromTyped(const std::string& typedSearch, const std::string& typedReplacement) {
  return Replacer({{DecodeEscapes(typedSearch), DecodeEscapes(typedReplacement)}});
}

Replacer::Replacer(std::vector<ReplacePair> pairs) : pairs_(std::move(pairs)) {
  for (const ReplacePair& p : pairs_) differs_ = differs_ || p.search != p.replacement;
  if (pairs_.size() <= 1) {
    single_ = pairs_.empty() ? std::make_shared<LineReplacer>("", "")
                             : std::make_shared<LineReplacer>(pairs_[0].search, pairs_[0].replacement);
    canMatch_ = single_->CanMatch();
    return;
  }
  std::vector<std::string> searches, fileSearches;
  for (const ReplacePair& p : pairs_) {
    searches.push_back(p.search);
    // A CR never matches the text, which has none: in file bytes it would.
    fileSearches.push_back(p.search.find('\r') == std::string::npos ? FileBytesOfText(p.search)
                                                                     : std::string());
    canMatch_ = canMatch_ || !p.search.empty();
  }
  auto compiled = std::make_shared<Compiled>(searches, fileSearches);
  for (const ReplacePair& p : pairs_) {
    compiled->replacements.push_back(p.replacement);
    compiled->fileReplacements.push_back(FileBytesOfText(p.replacement));
  }
  list_ = std::move(compiled);
}
