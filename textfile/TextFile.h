// Files in text form. On disk lines end in CR LF; in memory in LF alone.
//
// Reading: every CR (0x0D) is dropped wherever it stands, the first 0x1A
// ends the text, every other byte (LF, NUL, 0x80..0xFF) is kept as it is.
// Writing: each LF becomes CR LF, every other byte is written unchanged, and
// nothing is added (no 0x1A, no final line end). The bytes are the same
// whatever the block sizes of the underlying reads and writes.
//
// Paths are in the program's path form (PathText.h), passed to the file
// system given (FileSystem.h) unchanged: on Windows it turns them into
// UTF-16 for the W functions, on POSIX it hands the bytes to open(2). Both
// opens let other programs read and write the file meanwhile. Each function
// takes the file system to use (SystemFileSystem() for the running one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "textfile/FileRead.h"  // TextReadStatus
#include "textfile/FileSystem.h"

struct TextFileContents {
  TextReadStatus status = TextReadStatus::CannotOpen;
  // length bytes of text followed by a NUL; null unless status is Ok. The
  // text may hold NUL bytes of its own: length is the true length.
  std::unique_ptr<char[]> text;
  std::int32_t length = 0;
  // True when the file's bytes are exactly the written form of its text
  // (every line end CR LF, no other CR, no 0x1A): a rewrite of the text as
  // it is gives the file back byte for byte.
  bool inTextForm = false;
  // The file's bytes as read, when the caller asked to keep them (the
  // replace run puts them back if a rewrite fails) and the file is not in
  // text form. A file in text form is its text written back, so no copy is
  // kept: it would double the memory of the usual file. OriginalBytes gives
  // them either way.
  std::unique_ptr<char[]> original;
  std::size_t originalSize = 0;

  explicit operator bool() const { return status == TextReadStatus::Ok; }
};

// Reads the whole text of the file at path (see the rules above). The file
// is read in one pass into a buffer of its size and is closed on return.
// With stop, the read asks it as it goes (status Stopped when it said stop).
TextFileContents ReadTextFile(const char* path, bool keepOriginal, fileio::FileSystem& files,
                              WorkStop* stop = nullptr);

// The file's bytes as they were read: the kept copy, or the written form of
// the text for a file in text form. Needs a read made with keepOriginal.
std::string OriginalBytes(const TextFileContents& contents);

// An open output file and its buffer of translated bytes not yet written.
// Dropping a writer without CloseTextFile closes the file, unreported.
class TextWriter;
struct TextWriterDeleter {
  void operator()(TextWriter* writer) const;
};
using TextWriterPtr = std::unique_ptr<TextWriter, TextWriterDeleter>;

// Opens path for writing, creating it (normal attributes) or opening it as
// it is: the text is written over its bytes and CloseTextFile ends it where
// the text ends. Null when it cannot be opened; the file is then as it
// was: missing folder, a directory, read-only, access refused, held by
// another program without share-write. A hidden or system file on Windows
// opens like any other and keeps its attributes.
TextWriterPtr CreateTextFile(const char* path, fileio::FileSystem& files);

// Appends s up to its NUL (or its first length bytes) in text form. Returns
// false once any write of this writer has failed; later calls then write
// nothing more and keep returning false.
bool WriteText(TextWriter& writer, const char* s);
bool WriteText(TextWriter& writer, const char* s, std::size_t length);

// Writes out what is buffered, ends the file after the text written and
// closes it. False when this or any earlier write of the writer failed, or
// setting the length or the close failed: the file may then hold less than
// was written, or some of its old bytes after it.
bool CloseTextFile(TextWriterPtr writer);
