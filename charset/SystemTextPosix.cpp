// POSIX: the locale's character set (nl_langinfo, mbrtowc) and iconv, the
// system's converter between any two sets it knows.
#include "charset/SystemText.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>

namespace {

// What iconv_open gives when it has no conversion.
iconv_t NoConversion() { return reinterpret_cast<iconv_t>(-1); }
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

}  // namespace

const char* LocaleCharset() { return nl_langinfo(CODESET); }

std::size_t LocaleCharacter(const char* text, std::size_t n, std::mbstate_t& state, char32_t& c) {
  wchar_t wide = 0;
  const std::size_t length = std::mbrtowc(&wide, text, n, &state);
  if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) return 0;
  c = static_cast<char32_t>(wide);
  return length == 0 ? 1 : length;  // 0: the NUL, one byte
}

struct SystemConversion::Handle {
  iconv_t cd;
};

SystemConversion::SystemConversion(const char* to, const char* from)
    : handle_(new Handle{iconv_open(to, from)}) {}

SystemConversion::~SystemConversion() {
  if (Valid()) iconv_close(handle_->cd);
}

bool SystemConversion::Valid() const { return handle_->cd != NoConversion(); }

bool SystemConversion::Convert(const char* in, std::size_t n, char* out, std::size_t capacity,
                               std::size_t* written) const {
  if (!Valid()) return false;
  iconv_t cd = handle_->cd;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // initial state
  char* src = const_cast<char*>(in);
  char* dst = out;
  std::size_t srcLeft = n, dstLeft = capacity;
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == kFailed || srcLeft != 0) return false;
  if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == kFailed) return false;
  *written = capacity - dstLeft;
  return true;
}

// Room for any character of any set (UTF-32 takes 4 bytes for a byte) and
// the shift sequences of a stateful one.
bool SystemConversion::Convert(const std::string& in, std::string& out) const {
  out.assign(in.size() * 4 + 16, '\0');
  std::size_t written = 0;
  if (!Convert(in.data(), in.size(), &out[0], out.size(), &written)) return false;
  out.resize(written);
  return true;
}

std::string SystemConversion::ConvertEach(const char* bytes, std::size_t n, StandIn standIn) const {
  std::string out;
  if (!Valid()) {
    for (std::size_t i = 0; i < n;) i += standIn(bytes + i, n - i, out);
    return out;
  }
  iconv_t cd = handle_->cd;
  char* src = const_cast<char*>(bytes);
  std::size_t srcLeft = n;
  char buffer[1024];
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // initial state
  for (;;) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t done = srcLeft > 0 ? iconv(cd, &src, &srcLeft, &dst, &dstLeft)
                                         : iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (done != kFailed) {
      if (srcLeft == 0 && dst == buffer) return out;  // flushed: back in the initial state
      continue;
    }
    if (error == E2BIG) continue;
    const std::size_t k = standIn(src, srcLeft, out);  // EILSEQ or EINVAL here
    src += k;
    srcLeft -= k;
  }
}
