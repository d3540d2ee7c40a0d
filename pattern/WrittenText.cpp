/*
 * Turns one character at a time into the bytes of a kind of text. AppendWritten settles line ends
 * and turns surrogates away first; AppendCharacter then picks the encoding, where only Shift-JIS
 * can still fail.
 */
#include "pattern/WrittenText.h"

#include "charset/Cp932Character.h"
#include "charset/Unicode.h"

namespace {

void AppendUnits(char32_t c, bool bigEndian, std::string& out) {
  auto unit = [&](char32_t u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  if (c >= 0x10000) {
    // U+1F600 leaves 0xF600 after the subtraction: its top bits give D83D, its low ten bits DE00,
    // so little-endian writes 3D D8 00 DE.
    unit(0xD800 + ((c - 0x10000) >> 10));
    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    unit(c);
  }
}

bool AppendCharacter(FileEncoding encoding, char32_t c, std::string& out) {
  switch (encoding) {
    case FileEncoding::ShiftJis:
      if (c < 0x80) {
        out += static_cast<char>(c);
        return true;
      }
      return cp932char::Encode(c, out);
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be:
      AppendUnits(c, encoding == FileEncoding::Utf16Be, out);
      return true;
    default:
      AppendUtf8(c, out);
      return true;
  }
}

}  // namespace

bool AppendWritten(const PatternKind& kind, char32_t c, std::string& out) {
  if (c == U'\n') {
    switch (kind.lineEnds) {
      case PatternLineEnds::Text: return AppendCharacter(kind.encoding, U'\n', out);
      case PatternLineEnds::FileCrLf:
        AppendCharacter(kind.encoding, U'\r', out);
        return AppendCharacter(kind.encoding, U'\n', out);
      // Goes in with no encoding step, so keptLineEnd must already hold the encoding's own bytes.
      case PatternLineEnds::Kept: out += kind.keptLineEnd; return true;
    }
  }
  // Must come before the encoders: AppendUnits would write a lone surrogate as a plain unit and
  // report success.
  if (c >= 0xD800 && c <= 0xDFFF) return false;  // no character
  return AppendCharacter(kind.encoding, c, out);
}
