// One pair of a run, decoded: the search and the text that takes its place.
// Their bytes are in whatever encoding the holder says (code page 932 or
// UTF-8 as typed; the file's own once compiled for it).
#pragma once

#include <string>

struct ReplacePair {
  std::string search;
  std::string replacement;
};

inline bool operator==(const ReplacePair& a, const ReplacePair& b) {
  return a.search == b.search && a.replacement == b.replacement;
}
