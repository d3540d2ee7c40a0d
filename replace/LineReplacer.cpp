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
      fileCanMatch_(canMatch_ && searcher_.Needle().find('\r') == std::string::npos) {}
