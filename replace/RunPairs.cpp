// See RunPairs.h.
#include "replace/RunPairs.h"

#include <utility>

PairSet RunPairs(HeldPairs held) {
  if (held.list) return held.shiftJis ? PairSet(std::move(held.listPairs)) : PairSet::FromUnicode(held.listPairs);
  return held.shiftJis ? PairSet::FromTyped(held.search, held.replacement)
                       : PairSet::FromTypedUnicode(held.search, held.replacement);
}
