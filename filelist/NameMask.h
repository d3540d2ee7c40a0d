// File-name masks as people type them ("*.txt;*.csv") and the order of
// names in a folder, for the folder walk and the command line's own
// wildcard expansion on Windows.
//
// A mask matches a bare name, never a path: * any run of characters, none
// included; ? exactly one character (a UTF-8 sequence is one); every other
// character itself. *.* is every name, as Windows users type it. Letters
// compare without regard to case on Windows, where names do (ASCII letters:
// an accented or full-width letter matches only itself), and exactly on
// POSIX, where names are case-sensitive. Names only match as themselves:
// *.txt does not take a.txt1 through its short alias, as the system's own
// search may.
#pragma once

#include <string>
#include <vector>

// Whether names compare without regard to case: on Windows, not on POSIX.
#ifdef _WIN32
constexpr bool kNamesIgnoreCase = true;
#else
constexpr bool kNamesIgnoreCase = false;
#endif

// The masks of one typed text: cut at ';', spaces and tabs around each
// trimmed, empty pieces dropped ("*.txt; *.csv;" gives *.txt and *.csv).
std::vector<std::string> SplitMasks(const std::string& text);

// True when name matches mask (see above). An empty mask matches nothing.
bool MatchesMask(const std::string& mask, const std::string& name, bool ignoreCase);

// True when name matches one of masks.
bool MatchesAnyMask(const std::vector<std::string>& masks, const std::string& name, bool ignoreCase);

// True when text holds a * or a ?.
bool HasWildcard(const std::string& text);

// The order of names in a folder: ASCII letters folded when ignoreCase,
// then, between names that are then equal, by bytes. A strict weak order.
bool NameBefore(const std::string& a, const std::string& b, bool ignoreCase);

// c as an unsigned byte, an ASCII lower-case letter made upper-case when
// ignoreCase: how names compare.
unsigned char FoldedByte(char c, bool ignoreCase);
