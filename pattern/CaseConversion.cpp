// The case tables as ranges: a lower-case range is its upper-case range
// moved by a fixed distance.
#include "pattern/CaseConversion.h"

namespace {

struct CaseRange {
  char32_t upperFirst, upperLast;
  char32_t distance;  // lower = upper + distance
};

// Greek's final sigma ς (U+03C2) has no capital of its own: it is left
// alone, and Σ lowers to σ. U+03A2 is no letter: the range skips it.
constexpr CaseRange kRanges[] = {
    {U'A', U'Z', 0x20},           {0xC0, 0xD6, 0x20},     {0xD8, 0xDE, 0x20},
    {0x391, 0x3A1, 0x20},         {0x3A3, 0x3AB, 0x20},   {0x410, 0x42F, 0x20},
    {0x400, 0x40F, 0x50},         {0xFF21, 0xFF3A, 0x20},
};

}  // namespace

char32_t ToUpperCase(char32_t c) {
  for (const CaseRange& r : kRanges)
    if (c >= r.upperFirst + r.distance && c <= r.upperLast + r.distance) return c - r.distance;
  return c;
}

char32_t ToLowerCase(char32_t c) {
  for (const CaseRange& r : kRanges)
    if (c >= r.upperFirst && c <= r.upperLast) return c + r.distance;
  return c;
}
