// POSIX: iconv from the locale's character set, one character at a time so
// that a refused character can be named, with a round trip to refuse the
// many-to-one mappings (the yen sign, the wave dash) that would otherwise
// slip in as a different character. The way back, for the terminal, runs
// iconv over a whole line and escapes what it stops at.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <utility>
#include <langinfo.h>

#include "charset/Unicode.h"
#include "cli/ShiftJis.h"

namespace {

constexpr const char kShiftJis[] = "CP932";

// True when the arguments' bytes are to pass unchanged: the C/POSIX locale,
// or a locale whose set is Shift-JIS already.
bool PassesUnchanged(const char* localeName, const char* codeset) {
  if (!localeName || std::strcmp(localeName, "C") == 0 || std::strcmp(localeName, "POSIX") == 0)
    return true;
  for (const char* sjis : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS932"})
    if (strcasecmp(codeset, sjis) == 0) return true;
  return false;
}

// A converter between two sets, closed when it goes.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts in whole; a character it cannot convert is written as
  // EscapedBytes, and the conversion goes on after it.
  std::string ConvertEscaping(const char* bytes, std::size_t n) const {
    std::string out;
    char* src = const_cast<char*>(bytes);
    std::size_t srcLeft = n;
    char buffer[1024];
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // initial state
    for (;;) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t done = srcLeft > 0 ? iconv(cd_, &src, &srcLeft, &dst, &dstLeft)
                                           : iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
      const int error = errno;
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (done != static_cast<std::size_t>(-1)) {
        if (srcLeft == 0 && dst == buffer) return out;  // flushed: back in the initial state
        continue;
      }
      if (error == E2BIG) continue;
      const std::size_t k = CharacterBytes(src, srcLeft);  // EILSEQ or EINVAL here
      out += EscapedBytes(src, k);
      src += k;
      srcLeft -= k;
    }
  }

  // Converts in whole; false on any character it cannot convert.
  bool Convert(const std::string& in, std::string& out) const {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // initial state
    out.assign(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = &out[0];
    std::size_t dstLeft = out.size();
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    out.resize(out.size() - dstLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

std::string NotInLocale(unsigned char c, const char* codeset) {
  char text[64];
  std::snprintf(text, sizeof text, "holds the byte 0x%02X, which is not valid in ", c);
  return text + std::string("the locale's character set (") + codeset + ")";
}

// Appends one character, converted, to result.bytes when it converts and
// comes back as itself; else names it (c) in result.problem.
bool AppendCharacter(const Converter& toShiftJis, const Converter& back, const std::string& character,
                     wchar_t c, Conversion& result) {
  std::string converted, roundTrip;
  if (!toShiftJis.Convert(character, converted) || !back.Convert(converted, roundTrip) ||
      roundTrip != character) {
    result.problem = NotInShiftJis(static_cast<char32_t>(c));
    return false;
  }
  result.bytes += converted;
  return true;
}

}  // namespace

Conversion ArgumentToShiftJis(const std::string& argument) {
  Conversion result;
  const char* codeset = nl_langinfo(CODESET);
  if (PassesUnchanged(std::setlocale(LC_CTYPE, nullptr), codeset)) {
    result.ok = true;
    result.bytes = argument;
    return result;
  }
  const Converter toShiftJis(kShiftJis, codeset);
  const Converter back(codeset, kShiftJis);
  if (!toShiftJis.Valid() || !back.Valid()) {
    result.problem = std::string("cannot be converted from the locale's character set (") +
                     codeset + ")";
    return result;
  }
  std::mbstate_t state{};
  std::size_t i = 0;
  while (i < argument.size()) {
    wchar_t c = 0;
    std::size_t n = std::mbrtowc(&c, argument.data() + i, argument.size() - i, &state);
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      result.problem = NotInLocale(static_cast<unsigned char>(argument[i]), codeset);
      return result;
    }
    if (n == 0) n = 1;  // an embedded NUL: one byte
    if (!AppendCharacter(toShiftJis, back, argument.substr(i, n), c, result)) return result;
    i += n;
  }
  result.ok = true;
  return result;
}

Conversion ArgumentToUnicode(const std::string& argument, bool* shiftJis) {
  Conversion result;
  const char* codeset = nl_langinfo(CODESET);
  *shiftJis = PassesUnchanged(std::setlocale(LC_CTYPE, nullptr), codeset);
  if (*shiftJis) {
    result.ok = true;
    result.bytes = argument;
    return result;
  }
  const Converter toUtf8("UTF-8", codeset);
  std::string utf8;
  std::u16string ignored;
  if (!toUtf8.Valid() || !toUtf8.Convert(argument, utf8) || !Utf8ToUtf16(utf8, ignored)) {
    result.problem = std::string("is not valid in the locale's character set (") + codeset + ")";
    return result;
  }
  result.ok = true;
  result.bytes = std::move(utf8);
  return result;
}

Conversion Utf8ToShiftJis(const std::string& utf8) {
  Conversion result;
  const Converter toShiftJis(kShiftJis, "UTF-8");
  const Converter back("UTF-8", kShiftJis);
  const Converter toUtf32("UTF-32LE", "UTF-8");  // checks the character, names it
  if (!toShiftJis.Valid() || !back.Valid() || !toUtf32.Valid()) {
    result.problem = "cannot be converted from UTF-8";
    return result;
  }
  for (std::size_t i = 0; i < utf8.size();) {
    // One character: its first byte and the continuation bytes after it.
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    const std::string character = utf8.substr(i, n);
    std::string utf32;
    if (!toUtf32.Convert(character, utf32) || utf32.size() != 4) {
      result.problem = "is not valid UTF-8";
      return result;
    }
    wchar_t c = 0;
    for (int k = 3; k >= 0; --k) c = static_cast<wchar_t>((c << 8) | static_cast<unsigned char>(utf32[k]));
    if (!AppendCharacter(toShiftJis, back, character, c, result)) return result;
    i += n;
  }
  result.ok = true;
  return result;
}

bool UseEnvironmentLocale(std::string& named) {
  if (std::setlocale(LC_ALL, "")) return true;
  if (std::setlocale(LC_CTYPE, "")) return true;  // the rest stays C
  // The variable that chose LC_CTYPE, in the order the C library reads them.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      named = std::string(value) + " (" + variable + ")";
      return false;
    }
  }
  named = "named by the environment";
  return false;
}

Conversion PathArgument(const std::string& argument) {
  Conversion result;
  result.ok = true;
  result.bytes = argument;
  return result;
}

struct TerminalText::Target {
  explicit Target(const char* to, const char* from = kShiftJis) : converter(to, from) {}
  Converter converter;
};

TerminalText::TerminalText() {
  const char* codeset = nl_langinfo(CODESET);
  const bool unchanged = PassesUnchanged(std::setlocale(LC_CTYPE, nullptr), codeset);
  fromUtf8_.reset(new Target(unchanged ? kShiftJis : codeset, "UTF-8"));
  if (!fromUtf8_->converter.Valid()) fromUtf8_.reset(new Target("ASCII", "UTF-8"));
  if (unchanged) return;
  target_.reset(new Target(codeset));
  if (!target_->converter.Valid()) target_.reset(new Target("ASCII"));
}

TerminalText::~TerminalText() = default;

std::string TerminalText::Convert(const char* bytes, std::size_t n) const {
  return target_ ? target_->converter.ConvertEscaping(bytes, n) : std::string(bytes, n);
}

std::string TerminalText::ConvertUtf8(const char* bytes, std::size_t n) const {
  return fromUtf8_->converter.ConvertEscaping(bytes, n);
}
