// The files of a folder for the list: a walk through a folder (and, when
// asked, its subfolders) over the file system's ListFolder, keeping the
// files whose names match the include masks and none of the exclude masks.
//
// - Order: within a folder by name (letters compared as the masks compare
//   them, ties by bytes), the folder's files before its subfolders, each
//   subfolder walked whole before the next one (depth first).
// - Never walked into: symbolic links and junctions to folders (so a link
//   back up the tree makes no loop). A link to a file is taken as a file.
//   Where the system shows a link as a folder (a unix link under Wine), a
//   folder met a second time (FileSystem::PathIdentity) is passed by.
// - Hidden and system files and folders (on POSIX, a name starting with a
//   dot) are left out unless asked for. The folder given is walked even
//   when it is hidden itself.
// - A file already in the ListedFiles (given before, found by an earlier
//   walk, or met before in this one under another name: a hard link, a
//   link to a file) is not added again: the first path met stays.
// - A folder that cannot be listed is recorded with the system's reason and
//   left out; the walk goes on with the rest.
// - The sink hears after each folder and may stop the walk; what was found
//   up to there stays found.
//
// Masks: filelist/NameMask.h; files listed: filelist/ListedFiles.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "filelist/ListedFiles.h"
#include "filelist/NameMask.h"
#include "textfile/FileSystem.h"

struct FolderWalkOptions {
  std::vector<std::string> includeMasks;  // files to take; empty: every file
  std::vector<std::string> excludeFileMasks;    // files to leave out
  std::vector<std::string> excludeFolderMasks;  // folders not walked into
  bool subfolders = false;  // walk into subfolders too
  bool hidden = false;      // take hidden and system files and folders too
  bool ignoreCase = kNamesIgnoreCase;  // for the masks and the order
};

// Exclude masks as one typed text gives them (SplitMasks): a mask ending in
// a slash (or, on Windows, a backslash) names folders only and is kept
// without it; any other mask leaves out files and folders alike.
void AddExcludeMasks(const std::string& text, FolderWalkOptions& options);

// What the walk reports as it goes.
class FolderWalkSink {
 public:
  virtual ~FolderWalkSink() = default;
  // After each folder listed (or found unreadable): the files found and the
  // folders listed so far, over the whole walk. The window lets messages
  // through here.
  virtual void FolderListed(std::size_t /*filesFound*/, std::size_t /*foldersListed*/) {}
  // Asked after each folder: true ends the walk there.
  virtual bool StopRequested() { return false; }
};

struct UnreadableFolder {
  std::string path;
  int systemError = 0;  // fileio::ErrorText words it
};

struct FolderWalkResult {
  std::size_t filesFound = 0;  // appended to the caller's list
  std::size_t foldersListed = 0;
  std::vector<UnreadableFolder> unreadable;  // in the order met; the folder given included
  bool stopped = false;  // the sink asked to stop with folders left
};

// Walks folder (a path as the user gave it: the files' paths start with it,
// a separator added unless it ends in one), appending the path of each file
// taken that listed does not hold yet to found, and recording it in listed.
FolderWalkResult WalkFolder(fileio::FileSystem& files, const std::string& folder,
                            const FolderWalkOptions& options, ListedFiles& listed,
                            std::vector<std::string>& found, FolderWalkSink& sink);
