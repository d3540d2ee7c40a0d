// The escape notation of the search and replacement fields. A doubled
// backslash is parked as CR while \n and \t are decoded, so \\n stays a
// backslash and an n; CR has no escape of its own, which makes it free.
#include "TextEngine.h"

#include <vector>

void DecodeEscapes(char* buffer) {
  ReplaceAllInPlace(buffer, "\\\\", "\r");
  ReplaceAllInPlace(buffer, "\\n", "\n");
  ReplaceAllInPlace(buffer, "\\t", "\t");
  ReplaceAllInPlace(buffer, "\r", "\\");
}

std::string DecodeEscapes(const std::string& typed) {
  std::vector<char> buffer(typed.begin(), typed.end());
  buffer.push_back('\0');
  DecodeEscapes(buffer.data());
  return std::string(buffer.data());
}
