// The pairs a run applies, made from what a front end holds, the one place
// that chooses how: the window's fields or list and the command line's
// arguments or --pairs list come here alike.
#pragma once

#include <string>
#include <vector>

#include "replace/PairSet.h"

// What a front end holds of the pairs.
struct HeldPairs {
  // A list in use: its pairs, escapes already decoded. Otherwise the pair
  // typed, search and replacement, escapes not yet decoded.
  bool list = false;
  std::vector<ReplacePair> listPairs;
  std::string search, replacement;
  // The text above is code page 932 bytes (every file read as Shift-JIS,
  // or arguments in a Shift-JIS or C locale), else UTF-8.
  bool shiftJis = false;
  // Regular expressions: the searches are patterns and the replacements
  // their templates, as typed (a list's fields as written: ParsePairList's
  // Patterns form); nothing is decoded.
  bool patterns = false;
};

// The run's value: a list as it is, the typed pair with its escapes decoded
// on its characters (on its bytes, by the double-byte rule, for code page
// 932); patterns as they are, in UTF-8 (PairSet::Refusal tells whether
// they can run).
PairSet RunPairs(HeldPairs held);
