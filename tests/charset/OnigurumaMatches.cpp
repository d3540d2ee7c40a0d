// See OnigurumaMatches.h.
#include "tests/charset/OnigurumaMatches.h"

#include <oniguruma.h>

namespace onig_test {

// Compiles the pattern once, then tries a match anchored at each code point start, so overlapping
// matches are all reported as begin and end byte offsets. out is cleared only once the pattern
// compiles; on false it keeps what it held.
bool MatchesAtEachStart(const std::string& pattern, bool asciiCaseFold, const std::string& text,
                        std::vector<std::pair<std::size_t, std::size_t>>& out) {
  static const bool initialized = [] {
    OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
    return onig_initialize(encodings, 1) == ONIG_NORMAL;
  }();
  if (!initialized) return false;
  OnigRegex regex = nullptr;
  OnigErrorInfo error;
  const OnigOptionType options =
      asciiCaseFold ? ONIG_OPTION_IGNORECASE | ONIG_OPTION_IGNORECASE_IS_ASCII : ONIG_OPTION_NONE;
  const auto* p = reinterpret_cast<const OnigUChar*>(pattern.data());
  if (onig_new(&regex, p, p + pattern.size(), options, ONIG_ENCODING_UTF8, ONIG_SYNTAX_PERL_NG, &error) !=
      ONIG_NORMAL)
    return false;
  OnigRegion* region = onig_region_new();
  const auto* t = reinterpret_cast<const OnigUChar*>(text.data());
  out.clear();
  for (std::size_t start = 0; start < text.size(); ++start) {
    // Bytes of the form 10xxxxxx continue a character: of 東 (E6 9D B1) only E6 is tried.
    if ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) continue;
    // The subject begins at t, not at t + start, so a lookbehind sees the text before start.
    const int length = onig_match(regex, t, t + text.size(), t + start, region, ONIG_OPTION_NONE);
    // A mismatch or an error is negative; an empty match (0) is dropped too.
    if (length > 0) out.push_back({start, start + static_cast<std::size_t>(length)});
  }
  onig_region_free(region, 1);
  onig_free(regex);
  return true;
}

}  // namespace onig_test
