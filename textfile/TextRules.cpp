#include "textfile/TextRules.h"

#include <cstring>

#include "engine/arch/Vectors.h"

namespace {
// Bytes up to the first 0x1A, which ends the text.
std::size_t UntilEndMarker(const char* bytes, std::size_t n) {
  const void* marker = std::memchr(bytes, 0x1A, n);
  return marker ? static_cast<std::size_t>(static_cast<const char*>(marker) - bytes) : n;
}
}  // namespace

std::size_t TextLengthOfFileBytes(const char* bytes, std::size_t n) {
  const char* p = bytes;
  const char* end = bytes + UntilEndMarker(bytes, n);
  std::size_t length = 0;
  while (const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p))) {
    length += static_cast<std::size_t>(static_cast<const char*>(cr) - p);
    p = static_cast<const char*>(cr) + 1;
  }
  return length + static_cast<std::size_t>(end - p);
}

std::size_t TextFromFileBytes(const char* bytes, std::size_t n, char* out) {
  const char* p = bytes;
  const char* end = bytes + UntilEndMarker(bytes, n);
  char* w = out;
  while (const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p))) {
    const std::size_t run = static_cast<std::size_t>(static_cast<const char*>(cr) - p);
    std::memmove(w, p, run);  // w never passes p: the text only shrinks
    w += run;
    p = static_cast<const char*>(cr) + 1;
  }
  const std::size_t rest = static_cast<std::size_t>(end - p);
  std::memmove(w, p, rest);
  return static_cast<std::size_t>(w - out) + rest;
}

// With SSE2: 16 bytes are stored as they are; where they hold an LF, the
// copy goes on from that LF, written as CR LF. Each store stays within the
// 2n bytes: 16 bytes left to read have 32 bytes of room.
std::size_t CopyFileBytesOfText(const char* text, std::size_t n, char* out) {
  const char* p = text;
  const char* const end = text + n;
  char* w = out;
#ifdef SOLMINA_SSE2
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
    unsigned lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    if (lfs == 0) {
      p += 16;
      w += 16;
      continue;
    }
    const std::size_t k = static_cast<std::size_t>(LowestBit32(lfs));  // the first LF
    w[k] = '\r';
    w[k + 1] = '\n';
    p += k + 1;
    w += k + 2;
  }
#endif
  for (; p < end; ++p) {
    if (*p == '\n') *w++ = '\r';
    *w++ = *p;
  }
  return static_cast<std::size_t>(w - out);
}

void AppendFileBytesOfText(const char* text, std::size_t n, std::string& out) {
  PutFileBytesOfText(text, n, [&out](const char* p, std::size_t k) { out.append(p, k); });
}
