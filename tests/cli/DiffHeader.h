// The names in --diff's headers as the tests' own paths need them: the
// scratch paths hold no space or quote, but on Windows backslashes, which
// GNU diff quotes and doubles.
#pragma once

#include <string>

inline std::string HeaderName(const std::string& name) {
  if (name.find('\\') == std::string::npos) return name;
  std::string quoted = "\"";
  for (char c : name) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return quoted + "\"";
}
