// The files of a list, so that a list or a walk adds none twice however it
// is named (a hard or symbolic link, ./ and .., an 8.3 name or another case
// on Windows): ListedFiles tells files by the identity the file system gives
// (FileSystem::PathIdentity), and by their paths as text where it gives
// none. ListedPaths and FileIdentities are its two sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "filelist/NameMask.h"
#include "textfile/FileSystem.h"

// A set of paths compared as text, letters without regard to case when
// ignoreCase (ASCII letters): a/./b and a/b are two paths. The paths are
// kept back to back in one string, found through a table of their hashes
// (open addressing): no allocation per path, which a walk of 100,000 files
// would feel.
class ListedPaths {
 public:
  explicit ListedPaths(bool ignoreCase = kNamesIgnoreCase) : ignoreCase_(ignoreCase) {}
  // For one walk into an empty list, where no path can come twice (a walk
  // never lists a folder twice): records and checks nothing, sparing the
  // memory of a copy of every path.
  static ListedPaths ForOneWalk() {
    ListedPaths paths;
    paths.unchecked_ = true;
    return paths;
  }
  // Records path; false when it was recorded already.
  bool Add(const std::string& path);

 private:
  struct Slot {
    std::uint64_t hash;         // 0: empty (a path's hash always has its low bit set)
    std::uint64_t offset : 44;  // of the path in text_
    std::uint64_t length : 20;  // Windows' longest path, 32,767 characters, is at most 98,301 bytes
  };
  std::uint64_t Hash(const std::string& path) const;
  bool Same(const Slot& slot, const std::string& path) const;
  void Grow();

  bool ignoreCase_;
  bool unchecked_ = false;
  std::string text_;         // every path recorded, back to back
  std::vector<Slot> slots_;  // a power of two in size, at most three quarters used
  std::size_t count_ = 0;
};

// A set of files told by FileSystem::PathIdentity's two numbers, in one
// table of open addressing (no allocation per file).
class FileIdentities {
 public:
  // Records the file; false when it was recorded already.
  bool Add(std::uint64_t volume, std::uint64_t index);

 private:
  struct Slot {
    std::uint64_t hash;  // 0: empty (a hash always has its low bit set)
    std::uint64_t volume, index;
  };
  void Grow();

  std::vector<Slot> slots_;  // a power of two in size, at most three quarters used
  std::size_t count_ = 0;
};

// The files of a list, so that none is added twice however it is named: a
// file is known by its identity (FileSystem::PathIdentity: the same through
// every path to it), and by its path compared as text (ListedPaths, letters
// without regard to case when ignoreCase), which is all there is to go by
// where the system does not tell the identity. A file is listed already when
// either was recorded. Paths are recorded as given, never made absolute.
class ListedFiles {
 public:
  // files: asked the identities.
  explicit ListedFiles(fileio::FileSystem& files, bool ignoreCase = kNamesIgnoreCase)
      : files_(&files), paths_(ignoreCase) {}
  // For one walk into an empty list, where no path comes twice (a walk
  // never lists a folder twice) but a file may (a hard link): records
  // identities only, sparing the memory of a copy of every path.
  static ListedFiles ForOneWalk(fileio::FileSystem& files) {
    ListedFiles listed(files);
    listed.paths_ = ListedPaths::ForOneWalk();
    return listed;
  }
  // Records the file at path, its identity asked of the file system; false
  // when it was recorded already.
  bool Add(const std::string& path);
  // The same for a file whose identity is known (from a folder's listing).
  bool Add(const std::string& path, std::uint64_t volume, std::uint64_t index);
  // Add for each path in turn (the first of two names of a file is the one
  // taken): whether each was taken. The identities of many paths in one
  // folder come from one listing of it (kPathsForAListing or more), since
  // asking each path costs an open of it (under Wine about 0.8 ms); a name
  // the listing does not index (a link, an 8.3 name, another case) is asked
  // alone.
  std::vector<bool> AddAll(const std::vector<std::string>& paths);
  static constexpr std::size_t kPathsForAListing = 16;

 private:
  fileio::FileSystem* files_;
  ListedPaths paths_;
  FileIdentities identities_;
};
