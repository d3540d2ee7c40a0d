// The tool's list of files: the list file read and cut, wildcards expanded,
// folders walked, each step in order over the operands.
#include "cli/CliFileArguments.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "charset/Encoding.h"
#include "filelist/FolderWalk.h"
#include "cli/ListInput.h"
#include "filelist/PathParts.h"
#include "cli/CommandLineText.h"

namespace {

// The paths of a list: cut at NUL (nulSeparated) or at LF with a CR before
// it dropped; a UTF-8 mark at the start dropped; empty entries skipped.
// False, after naming the entry on err, when one does not convert.
bool CutList(std::string bytes, bool nulSeparated, const std::string& shown, std::vector<std::string>& paths,
             std::ostream& err) {
  // The mark goes first, or it would be read as part of the first path.
  bytes.erase(0, Utf8MarkLength(bytes.data(), bytes.size()));
  const char end = nulSeparated ? '\0' : '\n';
  std::size_t start = 0, number = 0;
  while (start < bytes.size()) {
    std::size_t stop = bytes.find(end, start);
    if (stop == std::string::npos) stop = bytes.size();
    std::string entry = bytes.substr(start, stop - start);
    // With no separator after the last entry, stop is the size, start becomes one past it and the
    // loop ends; a list that does end in its separator yields no extra empty entry.
    start = stop + 1;
    // Counted before empty entries are skipped, so for a list of lines the number in the message
    // is the line number: in a, an empty line, b, the entry b is 3.
    ++number;
    // A NUL-separated entry keeps a CR at its end, as it may belong to the name.
    if (!nulSeparated && !entry.empty() && entry.back() == '\r') entry.pop_back();
    if (entry.empty()) continue;
    Conversion path = ListedPath(entry);
    if (!path.ok) {
      err << "solmina-cli: " << shown << ": entry " << number << " " << path.problem << "; no file was touched\n";
      return false;
    }
    paths.push_back(std::move(path.bytes));
  }
  return true;
}

// Passes the walk's stop question on to the caller's function; an empty function means never stop.
// Only a reference is held, so the function must outlive the sink, as the parameter of GatherFiles
// does.
class StopWhenAsked : public FolderWalkSink {
 public:
  explicit StopWhenAsked(const std::function<bool()>& stopRequested) : stopRequested_(stopRequested) {}
  bool StopRequested() override { return stopRequested_ && stopRequested_(); }

 private:
  const std::function<bool()>& stopRequested_;
};

FolderWalkOptions WalkOptions(const FileListOptions& options) {
  FolderWalkOptions walk;
  for (const std::string& text : options.include) {
    const std::vector<std::string> masks = SplitMasks(text);
    walk.includeMasks.insert(walk.includeMasks.end(), masks.begin(), masks.end());
  }
  if (options.include.empty()) walk.includeMasks = SplitMasks(kDefaultIncludeMasks);
  for (const std::string& text : options.exclude) AddExcludeMasks(text, walk);
  walk.subfolders = true;
  walk.hidden = options.hidden;
  return walk;
}

}  // namespace

std::vector<std::string> ExpandWildcard(fileio::FileSystem& files, const std::string& pattern, bool withFolders,
                                        bool hidden) {
  const std::size_t nameStart = NameStart(pattern);
  const std::string folderPart = pattern.substr(0, nameStart), mask = pattern.substr(nameStart);
  std::vector<fileio::FolderEntry> entries;
  // An empty folder part means the current folder. One that ends in a colon, as the C: of C:*.txt,
  // gets a dot for the listing alone; the results below still start with C: as it was typed.
  if (!files.ListFolder(folderPart.empty() ? "." : folderPart.back() == ':' ? (folderPart + ".").c_str()
                                                                          : folderPart.c_str(),
                        entries))
    return {};
  std::sort(entries.begin(), entries.end(), [](const fileio::FolderEntry& a, const fileio::FolderEntry& b) {
    return NameBefore(a.name, b.name, kNamesIgnoreCase);
  });
  std::vector<std::string> matched;
  for (const fileio::FolderEntry& entry : entries) {
    const bool kindTaken = entry.kind == fileio::EntryKind::File || (withFolders && entry.kind == fileio::EntryKind::Folder);
    if (!kindTaken || ((entry.hidden || entry.system) && !hidden)) continue;
    if (MatchesMask(mask, entry.name, kNamesIgnoreCase)) matched.push_back(folderPart + entry.name);
  }
  return matched;
}

bool ReadFileLists(const FileListOptions& options, const std::vector<std::string>& listPaths,
                   fileio::FileSystem& files, std::istream& in, std::ostream& err, std::vector<std::string>& paths) {
  // The two vectors run in parallel: listPaths[i] is what is opened, while filesFrom[i] is what
  // the messages show. Entries of earlier lists stay in paths when a later one fails.
  for (std::size_t i = 0; i < options.filesFrom.size() && i < listPaths.size(); ++i) {
    std::string bytes, why;
    if (!ReadListInput(listPaths[i], files, in, bytes, why)) {
      err << "solmina-cli: " << options.filesFrom[i] << ": cannot read the list of files: " << why
          << "; no file was touched\n";
      return false;
    }
    if (!CutList(std::move(bytes), options.nulSeparated, options.filesFrom[i], paths, err)) return false;
  }
  return true;
}

GatheredFiles GatherFiles(const FileListOptions& options, std::vector<std::string> operands,
                          fileio::FileSystem& files, std::ostream& err, const std::function<bool()>& stopRequested,
                          bool expandWildcards) {
  GatheredFiles gathered;
  std::vector<std::string> named;  // wildcards expanded
  for (std::string& operand : operands) {
    std::vector<std::string> matched;
    if (expandWildcards && HasWildcard(operand.substr(NameStart(operand))))
      matched = ExpandWildcard(files, operand, options.recursive, options.hidden);
    if (matched.empty()) named.push_back(std::move(operand));
    else std::move(matched.begin(), matched.end(), std::back_inserter(named));
  }
  // Each file once, under the first of its names: one alone needs no look.
  ListedFiles listed = named.size() == 1 ? ListedFiles::ForOneWalk(files) : ListedFiles(files);
  if (!options.recursive) {
    const std::vector<bool> taken = named.size() == 1 ? std::vector<bool>{true} : listed.AddAll(named);
    for (std::size_t i = 0; i < named.size(); ++i)
      if (taken[i]) gathered.paths.push_back(std::move(named[i]));
    gathered.ok = true;
    return gathered;
  }
  // Folders are told by listing them; every other entry is a file of the
  // list, which no walk adds again.
  std::vector<bool> isFolder(named.size());
  std::vector<std::string> notFolders;
  std::vector<fileio::FolderEntry> entries;
  for (std::size_t i = 0; i < named.size(); ++i) {
    isFolder[i] = files.ListFolder(named[i].c_str(), entries);
    if (!isFolder[i]) notFolders.push_back(named[i]);
  }
  // Every named file is entered before the first walk. With the operands dir and dir/a.txt, the
  // walk of dir then passes over a.txt, which is added in its own place after dir's other files.
  const std::vector<bool> notFolderTaken = listed.AddAll(notFolders);
  const FolderWalkOptions walkOptions = WalkOptions(options);
  StopWhenAsked sink(stopRequested);
  // notFolder counts through notFolders, which has the order of named without its folders: for x,
  // dir, y the entry y is named[2] but notFolderTaken[1]. It must advance for names that are not
  // taken too.
  for (std::size_t i = 0, notFolder = 0; i < named.size(); ++i) {
    if (!isFolder[i]) {
      if (notFolderTaken[notFolder++]) gathered.paths.push_back(std::move(named[i]));
      continue;
    }
    const FolderWalkResult walk = WalkFolder(files, named[i], walkOptions, listed, gathered.paths, sink);
    for (const UnreadableFolder& folder : walk.unreadable) {
      err << "solmina-cli: " << folder.path << ": cannot read this folder: " << fileio::ErrorText(folder.systemError)
          << "; its files are left out\n";
      gathered.incomplete = true;
    }
    // The unreadable folders are reported before this return, so they are named even when the walk
    // was cut short. ok stays false, and the paths gathered so far stay in the result.
    if (walk.stopped) {
      gathered.stopped = true;
      return gathered;
    }
  }
  gathered.ok = true;
  return gathered;
}
