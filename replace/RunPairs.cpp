// See RunPairs.h.
#include "replace/RunPairs.h"

#include <string>
#include <utility>
#include <vector>

#include "charset/Cp932Text.h"

namespace {

// The text in UTF-8: code page 932 bytes turned so (bytes that are no
// character stay, and the pattern compile refuses them as no UTF-8).
std::string AsUtf8(std::string text, bool shiftJis) {
  std::string utf8;
  if (shiftJis && Cp932ToUtf8(text, utf8)) return utf8;
  return text;
}

}  // namespace

PairSet RunPairs(HeldPairs held) {
  if (held.patterns) {
    std::vector<ReplacePair> pairs = held.list ? std::move(held.listPairs)
                                               : std::vector<ReplacePair>{{held.search, held.replacement}};
    for (ReplacePair& p : pairs) {
      p.search = AsUtf8(std::move(p.search), held.shiftJis);
      p.replacement = AsUtf8(std::move(p.replacement), held.shiftJis);
    }
    return PairSet::Patterns(pairs);
  }
  if (held.list) return held.shiftJis ? PairSet(held.listPairs) : PairSet::FromUnicode(held.listPairs);
  return held.shiftJis ? PairSet::FromTyped(held.search, held.replacement)
                       : PairSet::FromTypedUnicode(held.search, held.replacement);
}
