// The byte rules of the text form, on memory, for the file functions and for
// tests that check them against other implementations.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "charset/Encoding.h"
#include "textfile/TextUtf8Blocks.h"

// Length of the text that the file bytes [bytes, bytes + n) read as: CRs not
// counted, nothing from the first 0x1A on.
std::size_t TextLengthOfFileBytes(const char* bytes, std::size_t n);

// Copies the text of the file bytes to out (which may be bytes itself: the
// text is never longer) and returns its length.
std::size_t TextFromFileBytes(const char* bytes, std::size_t n, char* out);

// True when s holds a CR. Reading drops every CR, so no text holds one, and
// a search that holds one can never match a text, nor the bytes of a file
// where each of the text's LFs stands as CR LF.
inline bool HoldsCr(const std::string& s) { return s.find('\r') != std::string::npos; }

// True when reading bytes[0, n) as text and writing that text back gives the
// same bytes: no 0x1A, every LF preceded by a CR and every CR followed by an
// LF. The empty file is in text form. Bytes 0x80..0xFF play no part.
bool IsInTextForm(const char* bytes, std::size_t n);

// What a file's bytes are to the replace run, which rewrites a file in text
// form over its own bytes and any other text through its text.
enum class FileForm {
  TextForm,   // in text form (IsInTextForm) and without NUL
  OtherText,  // no NUL, not in text form: a lone CR or LF, a CR CR LF, a 0x1A
  NotText,    // holds a NUL byte, anywhere (after a 0x1A too)
};
FileForm ClassifyFileBytes(const char* bytes, std::size_t n);

// The same, learned a stretch at a time: the reader feeds each block as it
// arrives, while it is still in the processor's cache. Asked to, it feeds
// the same blocks to the UTF-8 half of the encoding rule (charset/Encoding.h),
// so telling a file's encoding adds no pass over it.
class FormScanner {
 public:
  explicit FormScanner(bool checkUtf8 = false) : checkUtf8_(checkUtf8) {}
  // With the UTF-8 check's blocks taken the given way (null: byte by byte)
  // and the blocks that both rules take together the given way (null: each
  // rule apart), so that the tests can hold each way against the rules.
  FormScanner(bool checkUtf8, Utf8BlocksWay utf8Blocks, TextUtf8BlocksWay bothBlocks)
      : checkUtf8_(checkUtf8), utf8_(utf8Blocks), both_(bothBlocks) {}
  // The next n bytes of the file, right after those fed before.
  void Feed(const char* bytes, std::size_t n);
  // The form of all bytes fed so far, as ClassifyFileBytes would tell.
  FileForm Form() const;
  // The bytes fed so far are not in text form whatever follows (a CR fed
  // last may still be followed by its LF).
  bool TextFormLost() const { return broken_ || nul_; }
  // The UTF-8 check of the bytes fed (fed nothing unless asked for).
  const Utf8Check& Utf8() const { return utf8_; }

 private:
  class BothRules;
  // The text form alone: the next n bytes at b.
  void FeedForm(const unsigned char* b, std::size_t n);

  bool checkUtf8_;
  Utf8Check utf8_;
  TextUtf8BlocksWay both_ = WidestTextUtf8BlocksWay();
  bool prevCr_ = false;  // the last byte fed is a CR
  bool broken_ = false;  // not in text form; only a NUL is looked for now
  bool nul_ = false;
};

// Appends the file bytes of text [text, text + n) to out: LF as CR LF.
void AppendFileBytesOfText(const char* text, std::size_t n, std::string& out);
// The same as a new string: the bytes that text is written as.
inline std::string FileBytesOfText(const std::string& text) {
  std::string bytes;
  AppendFileBytesOfText(text.data(), text.size(), bytes);
  return bytes;
}

// Copies the file bytes of text [text, text + n) to out, which has room for
// 2n bytes: LF as CR LF. Returns the bytes written. Any bytes, NUL included.
std::size_t CopyFileBytesOfText(const char* text, std::size_t n, char* out);

// Hands the file bytes of text [text, text + n) to put(const char* p,
// std::size_t k) in order, made a few KB at a time in a buffer of its own:
// one call per stretch rather than two per line (the run and its CR), which
// on a file of short LF lines cost more than the copy.
template <class Put>
void PutFileBytesOfText(const char* text, std::size_t n, Put&& put) {
  constexpr std::size_t kStretch = 4096;
  char made[2 * kStretch];
  for (std::size_t at = 0; at < n; at += kStretch) {
    const std::size_t k = n - at < kStretch ? n - at : kStretch;
    put(made, CopyFileBytesOfText(text + at, k, made));
  }
}
