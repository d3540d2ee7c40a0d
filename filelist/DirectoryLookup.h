// The two questions that long path name expansion asks of the file system,
// behind one small interface so that the expansion runs over a file system
// in memory in tests. SystemDirectoryLookup() is the real one: on Windows
// FindFirstFileA and GetFullPathNameA; on POSIX systems, which have neither
// drive letters nor short names, one that finds nothing.
//
// Paths are 8-bit code page 932 text of at most 259 bytes.
#pragma once

#include <string>

class DirectoryLookup {
 public:
  virtual ~DirectoryLookup() = default;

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
