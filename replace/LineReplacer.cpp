// See LineReplacer.h for why the whole-text search equals the per-line one,
// and why the search over a file's bytes in text form equals both.
#include "LineReplacer.h"

#include <utility>

#include "TextRules.h"

namespace {
// The bytes that text is written as: each LF as CR LF.
std::string FileBytesOf(const std::string& text) {
  std::string bytes;
  AppendFileBytesOfText(text.data(), text.size(), bytes);
  return bytes;
}
}  // namespace

LineReplacer::LineReplacer(std::string search, std::string replacement)
    : searcher_(std::move(search)),
      replacement_(std::move(replacement)),
      canMatch_(!searcher_.Needle().empty()),
      fileSearcher_(FileBytesOf(searcher_.Needle())),
      fileReplacement_(FileBytesOf(replacement_)),
      fileCanMatch_(canMatch_ && searcher_.Needle().find('\r') == std::string::npos) {}
