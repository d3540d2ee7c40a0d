// Windows drives in memory for the folder questions: a tree of folders and
// files that answers the long-name expansion's two questions (FindFirstName,
// MakeAbsolute) the way Windows does, and lists a folder's entries with
// their kinds and hidden and system attributes (ListFolder), so that long
// path name expansion and the folder walk are tested with Windows' rules
// without Windows. Every other call goes to the running system's files
// (ForwardingFileSystem).
//
// Paths are read as code page 932 (lead bytes 0x81..0x9F and 0xE0..0xFC take
// the next byte; half-width katakana 0xA1..0xDF are characters of their own),
// which is how the system splits them, not by the double-byte rule of the
// text engine; or, when made so, as UTF-8 (the path form on Windows). A
// forward slash separates like a backslash. Trailing dots and
// spaces of the last component are dropped. Names compare without regard to the case of ASCII letters at
// character starts (never a second byte). An entry is found by its stored
// long name or its short alias. . and .. are resolved by text before a
// search, as the system does. A directory search (FindFirstName) finds
// nothing for a drive root, a path ending in a backslash or a wildcard in a
// folder; a wildcard (* ?) in the last component matches the folder's own .
// and .. first (not in a drive root), then long names and aliases in the
// order the entries were added. Each entry is a file or folder of its own
// (no hard links): PathIdentity tells it by its place in the table, on its
// drive's volume, and ListFolder indexes the files by the same numbers.
#pragma once

#include <string>
#include <vector>

#include "textfile/ForwardingFileSystem.h"

class FakeWindowsDrives : public fileio::ForwardingFileSystem {
 public:
  using PathEncoding = fileio::PathEncoding;

  // currentFolder: the absolute folder that relative paths start from.
  explicit FakeWindowsDrives(std::string currentFolder,
                             PathEncoding encoding = PathEncoding::CodePage932);

  PathEncoding LookUpEncoding() const override { return encoding_; }

  // Adds the entry at path (stored long names; its folders must exist, a
  // drive is made on first use), found also by shortAlias when given.
  void Add(const std::string& path, const std::string& shortAlias = "");

  // Adds the entry at path as ListFolder shows it. Add makes a file, which
  // becomes a folder once an entry is added beneath it; a link added here
  // stays a link with entries beneath it (a junction's target).
  void AddListed(const std::string& path, fileio::EntryKind kind, bool hidden = false, bool system = false);

  // The entries of the folder an absolute path names, in the order added.
  // Fails (ERROR_PATH_NOT_FOUND) when it names nothing, or no folder.
  bool ListFolder(const char* path, std::vector<fileio::FolderEntry>& entries) override;
  int LastError() const override { return listError_ ? listError_ : Target().LastError(); }
  // The entry a path names, made absolute against the current folder
  // first when it has no drive; false when it names nothing.
  bool PathIdentity(const char* path, std::uint64_t& volume, std::uint64_t& index) override;

  // The entry that an absolute path names when the system opens it (a drive
  // root included), or -1 when it names nothing. Wildcards name nothing.
  int Resolve(const std::string& path) const;

  // The full path of stored names of an entry (a drive root as X:\).
  std::string StoredPath(int entry) const;

  bool FindFirstName(const std::string& path, std::string& name) override;
  bool MakeAbsolute(const std::string& path, std::string& absolute) override;

  // Every path handed to FindFirstName, in order.
  std::vector<std::string> searches;
  // Makes MakeAbsolute fail, as GetFullPathNameA can.
  bool failMakeAbsolute = false;

 private:
  struct Entry {
    int parent;  // -1 for a drive root
    std::string name;
    std::string alias;
    fileio::EntryKind kind = fileio::EntryKind::File;
    bool hidden = false;
    bool system = false;
  };

  // The entry named name in folder (exact match when exact, else as the
  // system compares), or -1.
  int Child(int folder, const std::string& name, bool exact) const;
  // Entry reached from the drive through the names, or -1.
  int Walk(const std::vector<std::string>& components, bool exact) const;

  std::string currentFolder_;
  PathEncoding encoding_;
  std::vector<Entry> entries_;
  int listError_ = 0;
};

// The components of a path cut at its separators (backslash or forward slash)
// at the character starts of the encoding (C:\a\b gives C:, a, b; a trailing
// separator gives a last empty one).
std::vector<std::string> SplitPath(const std::string& path, fileio::PathEncoding encoding);
