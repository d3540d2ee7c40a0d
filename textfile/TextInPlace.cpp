#include "textfile/TextInPlace.h"

#include <cstring>

namespace {

// A number as 7-bit groups, the most significant first, every byte but the
// last with its top bit set: read forward or, from its last byte, backward.
void PutNumber(std::string& log, std::size_t v) {
  char groups[10];
  int n = 0;
  do {
    groups[n++] = static_cast<char>(v & 0x7F);
    v >>= 7;
  } while (v != 0);
  while (n > 1) log.push_back(static_cast<char>(groups[--n] | 0x80));
  log.push_back(groups[0]);
}

// The number that ends right before log[*end]; moves *end to its first byte.
std::size_t TakeNumberBefore(const std::string& log, std::size_t* end) {
  std::size_t first = *end - 1;
  while (first > 0 && (static_cast<unsigned char>(log[first - 1]) & 0x80)) --first;
  std::size_t v = 0;
  for (std::size_t i = first; i < *end; ++i) v = v << 7 | (static_cast<unsigned char>(log[i]) & 0x7F);
  *end = first;
  return v;
}

}  // namespace

std::size_t TextInPlace::ToText(char* bytes, std::size_t size) {
  log_.clear();
  lastRunAt_ = 0;
  const void* marker = std::memchr(bytes, 0x1A, size);
  cut_ = marker ? static_cast<std::size_t>(static_cast<const char*>(marker) - bytes) : size;
  const char* p = bytes;
  const char* const end = bytes + cut_;
  char* w = bytes;
  while (const void* found = std::memchr(p, '\r', static_cast<std::size_t>(end - p))) {
    const char* cr = static_cast<const char*>(found);
    const std::size_t run = static_cast<std::size_t>(cr - p);
    if (w != p) std::memmove(w, p, run);  // w never passes p: the text only shrinks
    w += run;
    const char* q = cr;
    while (q < end && *q == '\r') ++q;
    const std::size_t at = static_cast<std::size_t>(w - bytes);
    PutNumber(log_, at - lastRunAt_);
    PutNumber(log_, static_cast<std::size_t>(q - cr));
    lastRunAt_ = at;
    p = q;
  }
  const std::size_t rest = static_cast<std::size_t>(end - p);
  if (w != p) std::memmove(w, p, rest);
  textLength_ = static_cast<std::size_t>(w - bytes) + rest;
  return textLength_;
}

// From the end backward: each stretch of text moves right to where it
// stood, and its run of CRs goes back in front of it. Nothing is read after
// it is overwritten, since every move goes right.
void TextInPlace::ToBytes(char* bytes) const {
  std::size_t textEnd = textLength_;  // the text not yet moved: [0, textEnd)
  std::size_t bytesEnd = cut_;        // its place in the file: [0, bytesEnd)
  std::size_t runAt = lastRunAt_;
  std::size_t logEnd = log_.size();
  while (logEnd > 0) {
    const std::size_t runLength = TakeNumberBefore(log_, &logEnd);
    const std::size_t sinceBefore = TakeNumberBefore(log_, &logEnd);
    const std::size_t stretch = textEnd - runAt;
    std::memmove(bytes + bytesEnd - stretch, bytes + runAt, stretch);
    bytesEnd -= stretch;
    std::memset(bytes + bytesEnd - runLength, '\r', runLength);
    bytesEnd -= runLength;
    textEnd = runAt;
    runAt -= sinceBefore;
  }
}
