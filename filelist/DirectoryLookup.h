// The two questions that long path name expansion asks of the file system,
// behind one small interface so that the expansion runs over a file system
// in memory in tests. SystemDirectoryLookup() is the real one: on Windows
// FindFirstFileW and GetFullPathNameW on the path form (UTF-8, PathText.h);
// on POSIX systems, which have neither drive letters nor short names, one
// that finds nothing.
#pragma once

#include <string>

// How a look-up's paths are written, which tells the expansion where their
// characters start and how long they may be.
enum class PathEncoding {
  // Code page 932 bytes, at most 259 of them: a byte of 0x80 or above may
  // start a two-byte character whose second byte is 0x5C.
  CodePage932,
  // UTF-8 of any length (the path form on Windows): 0x5C is always a
  // backslash.
  Utf8,
};

class DirectoryLookup {
 public:
  virtual ~DirectoryLookup() = default;

  // The form of the paths asked about and of the names found.
  virtual PathEncoding Encoding() const { return PathEncoding::CodePage932; }

  // The stored long name of the first entry that a directory search on path
  // returns (a wildcard in the last component matches as the system's
  // search does). False when nothing matches, which the expansion relies on
  // for a path naming nothing. name is written only on success.
  virtual bool FindFirstName(const std::string& path, std::string& name) const = 0;

  // path made absolute against the current folder, with . and .. resolved
  // as the system resolves them when it opens the path. False when that
  // fails. absolute is written only on success.
  virtual bool MakeAbsolute(const std::string& path, std::string& absolute) const = 0;
};

// The running system's look-up (one object for the whole program).
const DirectoryLookup& SystemDirectoryLookup();
