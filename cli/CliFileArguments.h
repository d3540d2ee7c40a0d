// The list of files that solmina-cli runs over, made from the FILE
// operands: those read from the --files-from lists (each in turn) follow
// the ones named on the command line; on Windows, where the shell leaves wildcards to the
// program, a FILE whose last part holds * or ? becomes the names it matches
// (in name order; one that matches nothing stays as it is, and the run then
// names it as it names a missing file); with -r a FILE that is a folder
// becomes the files of its walk (filelist/FolderWalk.h). Without -r a folder
// stays in the list and fails there, as a folder always did. Each file is
// in the list once, however often and under whatever names it comes (a
// hard or symbolic link, ./ or .., an 8.3 name or another case on Windows:
// filelist/ListedFiles.h), under the name it came by first; a file named as
// a FILE keeps its place, and no walk adds it again.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "textfile/FileSystem.h"

// Whether the tool expands wildcards itself: on Windows only (a POSIX shell
// has done it, and * is a valid character of a POSIX name).
#ifdef _WIN32
constexpr bool kToolExpandsWildcards = true;
#else
constexpr bool kToolExpandsWildcards = false;
#endif

// The files to take from a folder when --include is not given: the window's
// default too.
constexpr const char kDefaultIncludeMasks[] = "*.txt";

struct GatheredFiles {
  bool ok = false;  // false: a stop came during a walk
  bool stopped = false;      // a stop came during a walk: nothing is to be run
  bool incomplete = false;   // a folder could not be read (named on err): exit 1 after the run
  std::vector<std::string> paths;
};

// The names in the folder part of pattern that match its last part (files,
// and folders too when withFolders; hidden and system ones only when
// hidden), each as pattern's folder part followed by the name, in name
// order. Empty when nothing matches or the folder cannot be listed.
std::vector<std::string> ExpandWildcard(fileio::FileSystem& files, const std::string& pattern, bool withFolders,
                                        bool hidden);

// The paths of the --files-from lists, each list in turn, appended to
// paths. listPaths: each FILE of options.filesFrom converted to a path ("-"
// as it is: standard input, read from in). False after naming on err the
// list that cannot be read, with the system's reason, or the entry that
// does not convert.
bool ReadFileLists(const FileListOptions& options, const std::vector<std::string>& listPaths,
                   fileio::FileSystem& files, std::istream& in, std::ostream& err, std::vector<std::string>& paths);

// The run's list from operands (paths already converted, the lists' ones
// after those of the command line) and the options. Problems go to err as
// "solmina-cli: ..." lines; stopRequested is asked after each folder walked.
GatheredFiles GatherFiles(const FileListOptions& options, std::vector<std::string> operands,
                          fileio::FileSystem& files, std::ostream& err, const std::function<bool()>& stopRequested,
                          bool expandWildcards = kToolExpandsWildcards);
