// A prepared double-byte-aware search for one needle, for callers that
// search many texts (the replace run searches every line of every file).
// Same rules as DbcsStrStr, over explicit lengths.
#pragma once

#include <cstddef>
#include <string>

#include "CharacterRule.h"

class DbcsSearcher {
 public:
  explicit DbcsSearcher(std::string needle);

  // First match at a character start of text[0, length), counting character
  // starts from text[0]; null when there is none. An empty text has no match;
  // an empty needle matches at text[0] of a non-empty text.
  const char* Find(const char* text, std::size_t length) const;

  const std::string& Needle() const { return needle_; }

 private:
  // First byte match of the needle anywhere in [from, end), or null.
  const char* FindBytes(const char* from, const char* end) const;

  std::string needle_;
};
