// Matchers for tests that search text directly: the pairs compiled for a
// Shift-JIS file whose line ends are its text's, the kind every window run
// of the default settings meets. A copy: it outlives the PairSet.
#pragma once

#include "replace/FileKind.h"
#include "replace/Matcher.h"
#include "replace/PairSet.h"

inline Matcher ShiftJisMatcher(const PairSet& pairs) {
  return *pairs.MatcherFor(FileKind{FileEncoding::ShiftJis, LineEnds::AsText});
}
