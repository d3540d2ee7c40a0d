// POSIX: the arguments from the locale's character set, one character at a
// time so that a refused character can be named, with a round trip to
// refuse the many-to-one mappings (the yen sign, the wave dash) that would
// otherwise slip in as a different character. The way back, for the
// terminal, converts a whole line and escapes what the conversion stops at.
// The conversions are charset/SystemText.h's (iconv).
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>

#include "charset/SystemText.h"
#include "charset/Unicode.h"
#include "cli/CommandLineText.h"

namespace {

// True when the arguments' bytes are to pass unchanged: the C/POSIX locale,
// or a locale whose set is Shift-JIS already.
bool PassesUnchanged(const char* localeName, const char* codeset) {
  if (!localeName || std::strcmp(localeName, "C") == 0 || std::strcmp(localeName, "POSIX") == 0)
    return true;
  for (const char* sjis : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS932"})
    if (strcasecmp(codeset, sjis) == 0) return true;
  return false;
}

bool ArgumentsPassUnchanged() { return PassesUnchanged(std::setlocale(LC_CTYPE, nullptr), LocaleCharset()); }

// What stands for a character that does not convert on the way to the
// terminal: its bytes as \xNN (a lead byte and the byte after it are one
// character).
std::size_t EscapeCharacter(const char* bytes, std::size_t left, std::string& out) {
  const std::size_t k = CharacterBytes(bytes, left);
  out += EscapedBytes(bytes, k);
  return k;
}

std::string NotInLocale(unsigned char c, const char* codeset) {
  char text[64];
  std::snprintf(text, sizeof text, "holds the byte 0x%02X, which is not valid in ", c);
  return text + std::string("the locale's character set (") + codeset + ")";
}

// Appends one character, converted, to result.bytes when it converts and
// comes back as itself; else names it (c) in result.problem.
bool AppendCharacter(const SystemConversion& toShiftJis, const SystemConversion& back,
                     const std::string& character, char32_t c, Conversion& result) {
  std::string converted, roundTrip;
  if (!toShiftJis.Convert(character, converted) || !back.Convert(converted, roundTrip) ||
      roundTrip != character) {
    result.problem = NotInShiftJis(c);
    return false;
  }
  result.bytes += converted;
  return true;
}

}  // namespace

Conversion ArgumentToShiftJis(const std::string& argument) {
  Conversion result;
  if (ArgumentsPassUnchanged()) {
    result.ok = true;
    result.bytes = argument;
    return result;
  }
  const char* codeset = LocaleCharset();
  const SystemConversion toShiftJis(kCp932Charset, codeset);
  const SystemConversion back(codeset, kCp932Charset);
  if (!toShiftJis.Valid() || !back.Valid()) {
    result.problem = std::string("cannot be converted from the locale's character set (") +
                     codeset + ")";
    return result;
  }
  std::mbstate_t state{};
  std::size_t i = 0;
  while (i < argument.size()) {
    char32_t c = 0;
    const std::size_t n = LocaleCharacter(argument.data() + i, argument.size() - i, state, c);
    if (n == 0) {
      result.problem = NotInLocale(static_cast<unsigned char>(argument[i]), codeset);
      return result;
    }
    if (!AppendCharacter(toShiftJis, back, argument.substr(i, n), c, result)) return result;
    i += n;
  }
  result.ok = true;
  return result;
}

Conversion ArgumentToUnicode(const std::string& argument, bool* shiftJis) {
  Conversion result;
  *shiftJis = ArgumentsPassUnchanged();
  if (*shiftJis) {
    result.ok = true;
    result.bytes = argument;
    return result;
  }
  const char* codeset = LocaleCharset();
  const SystemConversion toUtf8("UTF-8", codeset);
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

Conversion ListedPath(const std::string& line) { return PathArgument(line); }

struct TerminalText::Target {
  explicit Target(const char* to, const char* from = kCp932Charset) : conversion(to, from) {}
  SystemConversion conversion;
};

TerminalText::TerminalText() {
  const char* codeset = LocaleCharset();
  const bool unchanged = ArgumentsPassUnchanged();
  fromUtf8_.reset(new Target(unchanged ? kCp932Charset : codeset, "UTF-8"));
  if (!fromUtf8_->conversion.Valid()) fromUtf8_.reset(new Target("ASCII", "UTF-8"));
  if (unchanged) return;
  target_.reset(new Target(codeset));
  if (!target_->conversion.Valid()) target_.reset(new Target("ASCII"));
}

TerminalText::~TerminalText() = default;

std::string TerminalText::Convert(const char* bytes, std::size_t n) const {
  return target_ ? target_->conversion.ConvertEach(bytes, n, EscapeCharacter) : std::string(bytes, n);
}

std::string TerminalText::ConvertUtf8(const char* bytes, std::size_t n) const {
  return fromUtf8_->conversion.ConvertEach(bytes, n, EscapeCharacter);
}
