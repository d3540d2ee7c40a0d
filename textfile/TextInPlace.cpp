// The text made in a file's own buffer and its bytes made again, one way
// for single bytes and for UTF-16 units in either byte order.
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

// The shape of a kind of unit: its width, and where in a unit lies the byte
// that holds the value of an ASCII unit (a UTF-16 unit's other byte is 0).
struct UnitShape {
  std::size_t width;
  std::size_t valueAt;
};

UnitShape ShapeOf(TextUnits units) {
  switch (units) {
    case TextUnits::Utf16Le: return {2, 0};
    case TextUnits::Utf16Be: return {2, 1};
    default: return {1, 0};
  }
}

// The unit at p is the ASCII unit value.
bool IsUnit(const char* p, char value, UnitShape shape) {
  return p[shape.valueAt] == value && (shape.width == 1 || p[1 - shape.valueAt] == 0);
}

// The first unit in [p, end) that is the ASCII unit value, or end; p and end
// lie on unit boundaries. memchr finds the value's byte; in UTF-16 it is
// the unit only where it lies at its place in a unit beside a 0 byte.
const char* FindUnit(const char* p, const char* end, char value, UnitShape shape) {
  if (static_cast<std::size_t>(end - p) < shape.width) return end;
  for (const char* from = p + shape.valueAt; from < end;) {
    const void* found = std::memchr(from, value, static_cast<std::size_t>(end - from));
    if (!found) return end;
    const char* unit = static_cast<const char*>(found) - shape.valueAt;
    if (shape.width == 1 || ((unit - p) % 2 == 0 && IsUnit(unit, value, shape))) return unit;
    from = static_cast<const char*>(found) + 1;
  }
  return end;
}

// n bytes of CR units from p on.
void PutCrs(char* p, std::size_t n, UnitShape shape) {
  if (shape.width == 1) {
    std::memset(p, '\r', n);
    return;
  }
  std::memset(p, 0, n);
  for (std::size_t i = shape.valueAt; i < n; i += 2) p[i] = '\r';
}

}  // namespace

std::size_t TextInPlace::ToText(char* bytes, std::size_t size, TextUnits units) {
  units_ = units;
  size_ = size;
  const UnitShape shape = ShapeOf(units);
  log_.clear();
  lastRunAt_ = 0;
  const std::size_t whole = size - size % shape.width;  // an odd byte after the units is no text
  cut_ = static_cast<std::size_t>(FindUnit(bytes, bytes + whole, 0x1A, shape) - bytes);
  const char* p = bytes;
  const char* const end = bytes + cut_;
  char* w = bytes;
  for (const char* cr; (cr = FindUnit(p, end, '\r', shape)) != end;) {
    const std::size_t run = static_cast<std::size_t>(cr - p);
    if (w != p) std::memmove(w, p, run);  // w never passes p: the text only shrinks
    w += run;
    const char* q = cr;
    while (q < end && IsUnit(q, '\r', shape)) q += shape.width;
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
    PutCrs(bytes + bytesEnd - runLength, runLength, ShapeOf(units_));
    bytesEnd -= runLength;
    textEnd = runAt;
    runAt -= sinceBefore;
  }
}
