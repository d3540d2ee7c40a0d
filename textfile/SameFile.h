// Writing to the file that was read, and to no other: between the read of a
// path and its rewrite another program may move a newer file over the path
// (as editors save), delete it, or write to it. The open for writing looks
// at the handle it will write through and keeps it only when it reaches the
// file read, in the state read (FileIdentity), so the newer file is never
// overwritten with text made from the old one, and a deleted file is never
// made again.
#pragma once

#include <optional>

#include "textfile/FileSystem.h"

// What the open for writing must find.
enum class SameFileCheck {
  Unchanged,  // the file read, not written since (a rewrite, an undo)
  SameFile,   // the file read, whatever its bytes now (putting back the
              // original bytes after a rewrite failed part way)
};

enum class SameFileOpen {
  Opened,
  CannotOpen,        // refused, read-only, locked, a folder now: LastError says why
  ChangedSinceRead,  // gone, another file at the path now, or written to since
};

// Opens path for writing (FileSystem::OpenForWriting) and keeps it only when
// it passes check against read, the identity taken when the file was read.
// Without read (the file system could not tell), or when the system cannot
// tell the identity of the file opened now (a file of memory), there is
// nothing to compare and the file is kept. A path that no longer names
// anything is ChangedSinceRead, not CannotOpen. *result says which.
fileio::File OpenSameFileForWriting(fileio::FileSystem& files, const char* path,
                                    const std::optional<fileio::FileIdentity>& read, SameFileCheck check,
                                    SameFileOpen* result);
