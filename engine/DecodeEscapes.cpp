// The escape notation of the search and replacement fields. A doubled
// backslash is parked as CR while \n and \t are decoded, so \\n stays a
// backslash and an n; CR has no escape of its own, which makes it free.
#include "TextEngine.h"

void DecodeEscapes(char* buffer) {
  ReplaceAllInPlace(buffer, "\\\\", "\r");
  ReplaceAllInPlace(buffer, "\\n", "\n");
  ReplaceAllInPlace(buffer, "\\t", "\t");
  ReplaceAllInPlace(buffer, "\r", "\\");
}
