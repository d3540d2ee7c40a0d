// What a file's bytes are written in, and the one rule that tells it from
// the bytes: the run, the encoding note and the command line all ask here.
//
// The rule (EncodingOf): a file that starts with FF FE or FE FF is UTF-16
// (little or big endian) with its byte order mark; one that starts with EF
// BB BF is UTF-8 with its mark; one whose bytes of 0x80 and above all form
// well-formed UTF-8 sequences, at least one of them, is UTF-8; any other is
// Shift-JIS (code page 932). ASCII alone is Shift-JIS: both read it alike.
// A short Shift-JIS text can pass as UTF-8 by chance (ﾂｱ is C2 B1, a
// well-formed pair); the rule takes it as UTF-8.
#pragma once

#include <cstddef>

enum class FileEncoding {
  ShiftJis,  // code page 932
  Utf8,      // without a byte order mark
  Utf8Bom,   // starting with EF BB BF
  Utf16Le,   // starting with FF FE
  Utf16Be,   // starting with FE FF
};
constexpr int kFileEncodingCount = 5;

// What a run reads its files as: each by the rule, or every one as
// Shift-JIS (the rule not asked), or every one as UTF-8 (its mark, if it
// has one, kept as a mark).
enum class EncodingChoice { Auto, ShiftJis, Utf8 };

// The length of the byte order mark that the encoding's files start with.
std::size_t MarkLength(FileEncoding encoding);

// The encoding that a byte order mark at the start of bytes[0, n) names
// (Utf8Bom, Utf16Le, Utf16Be), or ShiftJis where none stands: the one
// reading of the marks, for the encoding rule, the search begun while a
// file is read, and the lists and the settings file read as UTF-8.
FileEncoding MarkedEncoding(const char* bytes, std::size_t n);

// The bytes a UTF-8 mark takes at the start of bytes[0, n): 3, or 0.
inline std::size_t Utf8MarkLength(const char* bytes, std::size_t n) {
  return MarkedEncoding(bytes, n) == FileEncoding::Utf8Bom ? 3 : 0;
}
// The name shown for it: "Shift-JIS", "UTF-8", "UTF-8 (BOM)", "UTF-16LE", "UTF-16BE".
const char* EncodingName(FileEncoding encoding);
inline bool IsUtf16(FileEncoding e) { return e == FileEncoding::Utf16Le || e == FileEncoding::Utf16Be; }

// The length of the well-formed UTF-8 sequence at b[0, n) whose first byte
// is 0x80 or above, or 0 when there is none: no overlong forms, no
// surrogates, nothing beyond U+10FFFF, no sequence cut by n.
std::size_t Utf8SequenceLength(const unsigned char* b, std::size_t n);

// A way to check whole blocks of 64 bytes at once (Utf8Blocks.h).
using Utf8BlocksWay = bool (*)(const unsigned char* b, std::size_t from, std::size_t to, bool* seen);
// The widest way this processor has, or null where there is none.
Utf8BlocksWay WidestUtf8BlocksWay();

// A check that takes the whole blocks of a stretch in the UTF-8 check's
// stead, with more rules of its own on the same bytes (the text form's).
class Utf8BlocksStep {
 public:
  // Whether b[from, to) hold by the UTF-8 block rule, as a Utf8BlocksWay
  // tells; called at most once a stretch, for blocks that the check's own
  // way would take.
  virtual bool Blocks(const unsigned char* b, std::size_t from, std::size_t to, bool* seen) = 0;

 protected:
  ~Utf8BlocksStep() = default;
};

// The UTF-8 half of the rule, learned a stretch at a time (the reader's
// blocks, while they are in the processor's cache). A sequence may be cut
// between two stretches. Once a byte breaks the rule nothing more is read.
class Utf8Check {
 public:
  Utf8Check() = default;
  // With the blocks checked the given way (null: byte by byte), so that
  // the tests can hold each way against the rule.
  explicit Utf8Check(Utf8BlocksWay blocks) : blocks_(blocks) {}
  // The next n bytes, right after those fed before. With a step, the whole
  // blocks (if this check takes any: not byte by byte, and not once the
  // rule is broken) go to it instead of the check's own way.
  void Feed(const char* bytes, std::size_t n, Utf8BlocksStep* step = nullptr);
  // The way the whole blocks are taken (null: byte by byte).
  Utf8BlocksWay BlocksWay() const { return blocks_; }
  // Every byte of 0x80 and above fed so far belongs to a well-formed
  // sequence, none is cut by the end, and there is at least one.
  bool WellFormedWithSequence() const { return !broken_ && need_ == 0 && seen_; }
  // Some byte fed so far is in no well-formed sequence: whatever follows,
  // the bytes are not UTF-8.
  bool Broken() const { return broken_; }

 private:
  Utf8BlocksWay blocks_ = WidestUtf8BlocksWay();
  unsigned need_ = 0;  // continuation bytes still due
  unsigned char low_ = 0x80, high_ = 0xBF;  // the range of the next one
  bool broken_ = false;
  bool seen_ = false;
};

// The encoding of a file whose first bytes are start[0, n) (n may be less
// than the whole file: only a mark is looked for there) and whose bytes
// were all fed to utf8, by the rule above or as choice fixes it.
FileEncoding EncodingOf(const char* start, std::size_t n, const Utf8Check& utf8,
                        EncodingChoice choice);
// The same for bytes in memory, fed here.
FileEncoding DetectEncoding(const char* bytes, std::size_t n,
                            EncodingChoice choice = EncodingChoice::Auto);
