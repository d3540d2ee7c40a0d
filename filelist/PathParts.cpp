// The separators of each system in one place.
#include "filelist/PathParts.h"

std::size_t NameStart(const std::string& path) {
#ifdef _WIN32
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos && path.size() >= 2 && path[1] == ':') return 2;
#else
  const std::size_t separator = path.find_last_of('/');
#endif
  return separator == std::string::npos ? 0 : separator + 1;
}
