// A file's bytes turned into their text (CRs taken out, nothing from the
// first 0x1A on) in the buffer that holds them, and back into the very same
// bytes, so that a file not in text form is rewritten with no second copy of
// it in memory while its original stays at hand for a failed write, a
// backup or the undo.
//
// What the text leaves out is logged: each run of CRs as two numbers (the
// text's bytes since the run before, the run's length), and the bytes from
// the first 0x1A on, which the text never reaches, stay where they are. A
// file with a line end on every few dozen bytes logs about two bytes a line;
// a file without CR and 0x1A logs nothing and is not moved.
#pragma once

#include <cstddef>
#include <string>

class TextInPlace {
 public:
  // Turns bytes[0, size) into its text in place and returns the text's
  // length. The buffer must not change until ToBytes.
  std::size_t ToText(char* bytes, std::size_t size);

  // Puts back the bytes ToText was given, in the same buffer.
  void ToBytes(char* bytes) const;

  // Bytes the log holds (for the memory goal).
  std::size_t LogBytes() const { return log_.size(); }

 private:
  std::string log_;            // per run of CRs: bytes of text before it, its length
  std::size_t lastRunAt_ = 0;  // where the last run stood in the text
  std::size_t textLength_ = 0;
  std::size_t cut_ = 0;  // where the first 0x1A stands (or the size)
};
