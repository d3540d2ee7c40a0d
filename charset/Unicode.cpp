// UTF-8 and UTF-16 (see Unicode.h).
#include "charset/Unicode.h"

#include <cstdio>
#include <utility>

#include "charset/Encoding.h"

// Converts text between UTF-8, code points and UTF-16, the last as units or as bytes of either
// order. NextCodePoint and AppendUtf8 are the single-character steps: Utf8ToUtf16 reads through
// the first, Utf16BytesToUtf8 writes through the second. Reading UTF-8 fails at the first
// ill-formed sequence, while reading UTF-16 goes on past a lone surrogate. The position i is the
// caller's: it must not be beyond the string's end, and it stays put on failure.
bool NextCodePoint(const std::string& utf8, std::size_t& i, char32_t& c) {
  const auto* b = reinterpret_cast<const unsigned char*>(utf8.data()) + i;
  const std::size_t left = utf8.size() - i;
  if (left == 0) return false;
  if (b[0] < 0x80) {
    c = b[0];
    ++i;
    return true;
  }
  const std::size_t length = Utf8SequenceLength(b, left);
  if (length == 0) return false;
  // The mask keeps the lead's own bits: for E3 81 82 it is 0x7F >> 3 = 0x0F, and c goes 3, 0xC1,
  // 0x3042.
  c = b[0] & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (b[k] & 0x3F);
  i += length;
  return true;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool Utf8ToUtf16(const std::string& utf8, std::u16string& out) {
  std::u16string units;
  units.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c;
    if (!NextCodePoint(utf8, i, c)) return false;
    if (c < 0x10000) {
      units += static_cast<char16_t>(c);
    } else {
      // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D, the lower ten, 0x200,
      // give DE00.
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  // Handed over only when all is converted, so a failure leaves out as it was.
  out = std::move(units);
  return true;
}

std::string Utf16Bytes(const std::u16string& units, bool bigEndian) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t u : units) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

std::string Utf16BytesToUtf8(const char* bytes, std::size_t n, bool bigEndian) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  auto unit = [&](std::size_t i) -> char32_t {
    return bigEndian ? (b[i] << 8) | b[i + 1] : (b[i + 1] << 8) | b[i];
  };
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
      const char32_t next = unit(i + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00), out);
        i += 2;
        continue;
      }
    }
    // A high surrogate without its low ends here too; only this unit is consumed, and the next is
    // read afresh.
    if (u >= 0xD800 && u <= 0xDFFF) {
      char text[16];
      // The bytes keep their order in the input: a lone D800 gives \x00\xD8 from little endian,
      // \xD8\x00 from big.
      std::snprintf(text, sizeof text, "\\x%02X\\x%02X", b[i], b[i + 1]);
      out += text;
      continue;
    }
    AppendUtf8(u, out);
  }
  return out;
}
