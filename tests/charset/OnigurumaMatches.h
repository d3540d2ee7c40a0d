// Oniguruma's matches of a pattern, for the tests, behind a header of their
// own: Oniguruma's header cannot stand beside GoogleTest's (both define the
// POSIX regex structures).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace onig_test {

// The length of the pattern's match (UTF-8, the Perl syntax with named
// groups) at each code point start of text where it matches, compiled with
// ASCII case folding when asciiCaseFold; false when the pattern is refused.
bool MatchesAtEachStart(const std::string& pattern, bool asciiCaseFold, const std::string& text,
                        std::vector<std::pair<std::size_t, std::size_t>>& out);

}  // namespace onig_test
