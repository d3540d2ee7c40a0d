// UTF-16 <-> WTF-8 (see Wtf8.h).
#include "charset/Wtf8.h"

#include <utility>

#include "charset/Unicode.h"

namespace {

// Decodes the sequence at bytes[i], moving i past it. False on a sequence
// that is not well-formed (see Wtf8ToUtf16); a surrogate is taken.
bool DecodeOne(const std::string& bytes, std::size_t& i, char32_t& c) {
  const unsigned char lead = static_cast<unsigned char>(bytes[i]);
  std::size_t extra;
  char32_t least;  // the smallest value of that length: no over-long forms
  if (lead < 0x80) {
    c = lead;
    ++i;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return false;
  }
  if (bytes.size() - i <= extra) return false;
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF) return false;
  i += extra + 1;
  return true;
}

}  // namespace

std::string Wtf8FromUtf16(const char16_t* units, std::size_t count) {
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = units[i];
    if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(units[i + 1])) c = CodePointOfPair(c, units[++i]);
    AppendUtf8(c, out);
  }
  return out;
}

bool Wtf8ToUtf16(const std::string& bytes, std::u16string& out) {
  std::u16string units;
  units.reserve(bytes.size());
  bool afterHigh = false;  // the last sequence was a lone high surrogate's
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c;
    if (!DecodeOne(bytes, i, c)) return false;
    // A high then a low surrogate written apart would read back as a pair:
    // that pair has its four-byte form, so this one is not the WTF-8 form.
    if (afterHigh && IsLowSurrogate(c)) return false;
    afterHigh = IsHighSurrogate(c);
    if (c >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  out = std::move(units);
  return true;
}
