// What every fuzz target shares: cutting an input into fields, and checks
// that stop the run with both sides shown in hex when they disagree.
//
// Input layout: each field but the last is one length byte followed by that
// many bytes (fewer when the input ends first); the last field is the rest.
// Seeds can therefore be written by hand with printf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

class FieldReader {
 public:
  FieldReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

  // One control byte; 0 once the input is used up.
  std::uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }

  // A length byte and up to that many bytes.
  std::string Field() {
    std::size_t n = Byte();
    if (n > static_cast<std::size_t>(end_ - p_)) n = static_cast<std::size_t>(end_ - p_);
    std::string field(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return field;
  }

  // Everything not taken yet.
  std::string Rest() {
    std::string rest(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(end_ - p_));
    p_ = end_;
    return rest;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// The bytes before the first NUL: what a NUL-terminated interface sees.
inline std::string UpToNul(const std::string& s) { return std::string(s.c_str()); }

inline void PrintHex(const char* label, const std::string& s) {
  std::fprintf(stderr, "  %s (%zu bytes):", label, s.size());
  const std::size_t shown = s.size() < 256 ? s.size() : 256;
  for (std::size_t i = 0; i < shown; ++i)
    std::fprintf(stderr, " %02X", static_cast<unsigned char>(s[i]));
  std::fprintf(stderr, "%s\n", shown < s.size() ? " ..." : "");
}

// Stops the run (libFuzzer keeps the input as a crash artifact).
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n", what);
  std::abort();
}

inline void Expect(bool ok, const char* what) {
  if (!ok) Fail(what);
}

inline void ExpectSame(const std::string& got, const std::string& want, const char* what) {
  if (got == want) return;
  PrintHex("got ", got);
  PrintHex("want", want);
  Fail(what);
}

}  // namespace fuzz
