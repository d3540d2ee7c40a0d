// The literal texts that every match of a pattern begins with, where the
// pattern's own text shows them plainly, so that a search may look for
// those texts first (the list search of engine/) and try the pattern only
// where one stands. Read from the left: characters, escaped punctuation,
// and groups ( ), (?: ), (?<name> ) of alternatives, up to the first thing
// that is not one of those or that a quantifier makes optional or repeated;
// an alternation at the top takes each branch's. None when some branch
// begins with nothing plain (a class, ., an anchor, an escape such as \d, a
// group of options such as (?i), a lookaround), or the texts would be too
// many. A text of one character is kept as well: the list search finds it
// faster than the engine steps.
#pragma once

#include <string>
#include <vector>

// True, with prefixes (UTF-8, none empty, at most kMostLiteralPrefixes),
// when every match of pattern begins with one of them.
bool LiteralPrefixes(const std::string& pattern, std::vector<std::string>& prefixes);

constexpr std::size_t kMostLiteralPrefixes = 64;
