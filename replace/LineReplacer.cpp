// See LineReplacer.h for why the whole-text search equals the per-line one,
// and why the search over a file's bytes in text form equals both.
#include "replace/LineReplacer.h"

#include <utility>

#include "textfile/TextRules.h"

LineReplacer::LineReplacer(std::string search, std::string replacement)
    : searcher_(std::move(search)),
      replacement_(std::move(replacement)),
      canMatch_(!searcher_.Needle().empty()),
      fileSearcher_(FileBytesOfText(searcher_.Needle())),
      fileReplacement_(FileBytesOfText(replacement_)),
      fileCanMatch_(canMatch_ && !HoldsCr(searcher_.Needle())) {}

LineReplacer::LineReplacer(std::string search, std::string replacement, std::string fileSearch,
                           std::string fileReplacement, CharacterStarts starts)
    : searcher_(std::move(search), starts),
      replacement_(std::move(replacement)),
      canMatch_(!searcher_.Needle().empty()),
      fileSearcher_(std::move(fileSearch), starts),
      fileReplacement_(std::move(fileReplacement)),
      fileCanMatch_(canMatch_ && !fileSearcher_.Needle().empty()) {}
