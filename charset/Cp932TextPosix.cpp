// POSIX: one character at a time through iconv's CP932, with the code
// checked by decoding it back (iconv takes some characters to a code of a
// look-alike). The converters are opened once and shared under a lock.
#include <iconv.h>

#include <mutex>

#include "charset/Cp932Character.h"

namespace cp932char {
namespace {

struct Converters {
  iconv_t toUtf32 = iconv_open("UTF-32LE", "CP932");
  iconv_t fromUtf32 = iconv_open("CP932", "UTF-32LE");
  std::mutex lock;
};

Converters& Shared() {
  static Converters converters;
  return converters;
}

// Converts in[0, n) whole with cd into out (up to 8 bytes); false on any failure.
bool Run(iconv_t cd, const char* in, std::size_t n, char* out, std::size_t* outLength) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in);
  char* dst = out;
  std::size_t srcLeft = n, dstLeft = 8;
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0)
    return false;
  if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
  *outLength = 8 - dstLeft;
  return true;
}

bool DecodeLocked(Converters& k, const char* bytes, std::size_t n, char32_t& c) {
  char out[8];
  std::size_t length = 0;
  if (!Run(k.toUtf32, bytes, n, out, &length) || length != 4) return false;
  const auto* u = reinterpret_cast<const unsigned char*>(out);
  c = static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<char32_t>(u[3]) << 24));
  return true;
}

}  // namespace

bool Decode(const char* bytes, std::size_t n, char32_t& c) {
  Converters& k = Shared();
  std::lock_guard<std::mutex> hold(k.lock);
  return DecodeLocked(k, bytes, n, c);
}

bool Encode(char32_t c, std::string& out) {
  const char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                      static_cast<char>((c >> 16) & 0xFF), static_cast<char>(c >> 24)};
  Converters& k = Shared();
  std::lock_guard<std::mutex> hold(k.lock);
  char code[8];
  std::size_t length = 0;
  char32_t back = 0;
  if (!Run(k.fromUtf32, in, 4, code, &length) || length == 0 || length > 2 ||
      !DecodeLocked(k, code, length, back) || back != c)
    return false;
  out.append(code, length);
  return true;
}

}  // namespace cp932char
