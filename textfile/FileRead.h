// Reading a file's bytes whole, as they are on disk, into a buffer that the
// caller keeps from file to file. The text rules play no part here.
//
// The size measured at the open is a hint: a file that grows or shrinks
// meanwhile is read to its real end. A read that returns less than was asked
// for once the measured size is in has met the end of the file (a regular
// file's reads stop short only there), so a file read at its measured size
// costs no read call beyond those that bring its bytes in. Paths are in the
// path form (PathText.h), passed to the file system unchanged; the file is
// closed on return.
#pragma once

#include <cstddef>
#include <optional>

#include "textfile/FileBuffer.h"
#include "textfile/FileSystem.h"

class FormScanner;
class WorkStop;

// Told of a file's bytes as ReadWholeFile brings them in, a slice at a time.
class ReadObserver {
 public:
  // data[0, got) are in, got growing from call to call; expected is the
  // size measured at the open (got may pass it: the file grew), data where
  // all the bytes go while they fit.
  virtual void Arrived(const char* data, std::size_t got, std::size_t expected) = 0;
  // The buffer is about to move (the file grew past the room made for it):
  // the bytes told of must not be read from now on.
  virtual void Moving() = 0;

 protected:
  ~ReadObserver() = default;
};

// The most bytes a file read whole may hold: what a signed 32-bit count
// holds (2 GiB less one byte).
constexpr std::size_t kMostFileBytes = 0x7FFFFFFF;

enum class TextReadStatus {
  Ok,
  CannotOpen,  // missing, a directory or device, access refused, locked
  TooLong,     // over 2 GiB: its text would not fit a signed 32-bit count
  ReadFailed,  // opened, but a read failed part way
  Stopped,     // its WorkStop said stop before all of it was in
};

// Reads the file at path, through files, into buffer and sets *size to its
// length. On Ok the buffer has room for at least one byte after the file's
// bytes (for a terminating NUL). On failure *size is 0 and the buffer's bytes
// undefined.
//
// With a scanner, the bytes are read in slices of a few hundred KiB and each
// is fed to it as soon as it has arrived, while it is still in the cache; a
// file of one slice or less still takes one read call. With an observer,
// in slices too, the observer told of each after the scanner. With
// identity, it receives the file's identity as the open found it, before
// the first byte was read (none when the system cannot tell), so that a
// later write can make sure it reaches the same file, unchanged
// (textfile/SameFile.h). With a stop, in slices too, each told to it: the
// read ends (Stopped) as soon as it says stop.
TextReadStatus ReadWholeFile(fileio::FileSystem& files, const char* path, FileBuffer& buffer,
                             std::size_t* size, FormScanner* scanner = nullptr,
                             ReadObserver* observer = nullptr,
                             std::optional<fileio::FileIdentity>* identity = nullptr, WorkStop* stop = nullptr);
