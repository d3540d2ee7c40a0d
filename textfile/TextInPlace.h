// A file's bytes turned into their text (CRs taken out, nothing from the
// first 0x1A on) in the buffer that holds them, and back into the very same
// bytes, so that a file not in text form is rewritten with no second copy of
// it in memory while its original stays at hand for a failed write, a
// backup or the undo.
//
// The rules read units: single bytes (Shift-JIS, UTF-8) or the 16-bit units
// of a UTF-16 file in its byte order, where a CR is the unit 0x000D and a
// byte 0x0D of another unit (U+0D0A, U+300D) is no CR. What the text leaves
// out is logged: each run of CRs as two numbers (the text's bytes since the
// run before, the run's length in bytes), and the bytes from the first 0x1A
// on, which the text never reaches, stay where they are (so does an odd
// byte after the last whole UTF-16 unit). A file with a line end on every
// few dozen bytes logs about two bytes a line; a file without CR and 0x1A
// logs nothing and is not moved.
#pragma once

#include <cstddef>
#include <string>

// How bytes are cut into the units the text rules read.
enum class TextUnits {
  Bytes,    // each byte a unit
  Utf16Le,  // two bytes a unit, the low one first
  Utf16Be,  // two bytes a unit, the high one first
};

class TextInPlace {
 public:
  // Turns bytes[0, size) into its text in place and returns the text's
  // length in bytes. The buffer must not change until ToBytes.
  std::size_t ToText(char* bytes, std::size_t size, TextUnits units = TextUnits::Bytes);

  // Puts back the bytes ToText was given, in the same buffer.
  void ToBytes(char* bytes) const;

  // True when the last ToText took nothing out: no CR, no 0x1A, no odd
  // byte after the units; the text is then the bytes themselves.
  bool KeptEveryByte() const { return log_.empty() && textLength_ == size_; }

  // Bytes the log holds (for the memory goal).
  std::size_t LogBytes() const { return log_.size(); }

 private:
  TextUnits units_ = TextUnits::Bytes;
  std::string log_;            // per run of CRs: bytes of text before it, its length
  std::size_t lastRunAt_ = 0;  // where the last run stood in the text
  std::size_t textLength_ = 0;
  std::size_t size_ = 0;  // of the bytes ToText was given
  std::size_t cut_ = 0;  // where the first 0x1A stands (or the last whole unit ends)
};
