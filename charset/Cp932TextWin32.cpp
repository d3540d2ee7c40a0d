// Windows: one character at a time through the system's converter for code
// page 932, named explicitly; the exact encoding is the cp932 module's.
#include <windows.h>

#include "charset/Cp932Character.h"
#include "cp932/Cp932.h"

namespace cp932char {

bool Decode(const char* bytes, std::size_t n, char32_t& c) {
  wchar_t units[2];
  const int count = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(n), units, 2);
  if (count != 1) return false;  // code page 932 has no character beyond one unit
  c = static_cast<char32_t>(units[0]);
  return true;
}

bool Encode(char32_t c, std::string& out) {
  std::wstring wide;
  if (c < 0x10000) {
    wide += static_cast<wchar_t>(c);
  } else {
    wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  std::string code;
  if (!NarrowToCp932(wide, code)) return false;
  out += code;
  return true;
}

}  // namespace cp932char
