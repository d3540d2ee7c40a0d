// See RunPairs.h.
#include "replace/RunPairs.h"

#include <utility>

Replacer RunPairs(HeldPairs held) {
  if (held.list) return held.shiftJis ? Replacer(std::move(held.listPairs)) : Replacer::FromUnicode(held.listPairs);
  return held.shiftJis ? Replacer::FromTyped(held.search, held.replacement)
                       : Replacer::FromTypedUnicode(held.search, held.replacement);
}
