// POSIX: one character at a time through iconv's CP932 (SystemText.h), with
// the code checked by decoding it back (iconv takes some characters to a
// code of a look-alike). The conversions are opened once and shared under a
// lock.
#include <mutex>

#include "charset/Cp932Character.h"
#include "charset/SystemText.h"

namespace cp932char {
namespace {

struct Conversions {
  SystemConversion toUtf32{"UTF-32LE", kCp932Charset};
  SystemConversion fromUtf32{kCp932Charset, "UTF-32LE"};
  std::mutex lock;
};

Conversions& Shared() {
  static Conversions conversions;
  return conversions;
}

bool DecodeLocked(Conversions& k, const char* bytes, std::size_t n, char32_t& c) {
  char out[8];
  std::size_t length = 0;
  if (!k.toUtf32.Convert(bytes, n, out, sizeof out, &length) || length != 4) return false;
  const auto* u = reinterpret_cast<const unsigned char*>(out);
  c = static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<char32_t>(u[3]) << 24));
  return true;
}

}  // namespace

bool Decode(const char* bytes, std::size_t n, char32_t& c) {
  Conversions& k = Shared();
  std::lock_guard<std::mutex> hold(k.lock);
  return DecodeLocked(k, bytes, n, c);
}

bool Encode(char32_t c, std::string& out) {
  const char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                      static_cast<char>((c >> 16) & 0xFF), static_cast<char>(c >> 24)};
  Conversions& k = Shared();
  std::lock_guard<std::mutex> hold(k.lock);
  char code[8];
  std::size_t length = 0;
  char32_t back = 0;
  if (!k.fromUtf32.Convert(in, 4, code, sizeof code, &length) || length == 0 || length > 2 ||
      !DecodeLocked(k, code, length, back) || back != c)
    return false;
  out.append(code, length);
  return true;
}

}  // namespace cp932char
