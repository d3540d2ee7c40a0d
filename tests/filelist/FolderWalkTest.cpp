// The folder walk on real trees made in a scratch folder, held against a
// model walk over the tree as generated (masks, excludes, hidden entries,
// nesting, a link back up the tree, a folder that cannot be listed, a stop),
// and the masks against the reference matcher of tests/common/Reference.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "filelist/FolderWalk.h"
#include "tests/common/FakeWindowsDrives.h"
#include "tests/common/Reference.h"
#include "tests/common/ScratchFolderTest.h"

namespace {

#ifdef _WIN32
// Expected paths are compared with the walk's output as whole strings, so each join in the
// expectations uses the separator of the system the test runs on.
const std::string kSep = "\\";
#else
const std::string kSep = "/";
#endif

// ---- Masks ----

struct MaskCase {
  // mask and name are UTF-8 bytes; ignoreCase is handed to the matcher as it stands, and matches
  // is the answer expected from both the matcher and the model.
  const char* mask;
  const char* name;
  bool ignoreCase;
  bool matches;
};

// Several rows pin down a rule that is easy to lose. "*.*" takes a name without a dot. An empty
// mask matches nothing, not even an empty name. "*a" on "aaaa" needs the star to give way until it
// covers "aaa"; a matcher that settles for the first 'a' would be left with three bytes over and
// fail. "a*b*c" on "aXbYbZc" likewise needs the second star to run past a later 'b'.
const MaskCase kMaskCases[] = {
    {"*.txt", "a.txt", false, true},
    {"*.txt", "a.TXT", false, false},
    {"*.txt", "a.TXT", true, true},
    {"*.txt", "a.txt1", true, false},
    {"*.txt", ".txt", false, true},
    {"*", "anything", false, true},
    {"*.*", "no-dot", false, true},
    {"?.txt", "あ.txt", false, true},  // one character of three bytes
    {"??.txt", "あ.txt", false, false},
    {"データ*", "データ.csv", true, true},
    {"a*b*c", "aXbYbZc", false, true},
    {"a*b*c", "aXbYbZ", false, false},
    {"*a", "aaaa", false, true},
    {"", "", false, false},
    {"x", "X", true, true},
    {"é", "É", true, false},  // only ASCII letters fold
};

TEST(NameMask, TableOfMasks) {
  for (const MaskCase& c : kMaskCases) {
    SCOPED_TRACE(std::string(c.mask) + " on " + c.name + (c.ignoreCase ? " ignoring case" : ""));
    EXPECT_EQ(MatchesMask(c.mask, c.name, c.ignoreCase), c.matches);
    EXPECT_EQ(reference::MaskMatches(c.mask, c.name, c.ignoreCase), c.matches);  // the model agrees
  }
}

TEST(NameMask, RandomMasksAgreeWithTheReference) {
  std::mt19937 random(424242);
  // The pool mixes whole multi-byte characters with "\xFF" and a lone "\x80", which are not valid
  // UTF-8 by themselves, so the matcher and the model must also agree on how "?" steps over
  // malformed bytes.
  const std::vector<std::string> pieces = {"a", "A", "b", ".", "*", "?", "あ", "\xC3\xA9", "\xFF", "\x80"};
  // Joins zero to six pieces. For a name the wildcards drawn are skipped, not redrawn, so names
  // tend to be shorter than masks, and either one may come out empty.
  auto make = [&](bool mask) {
    std::string text;
    const int n = static_cast<int>(random() % 7);
    for (int i = 0; i < n; ++i) {
      const std::string& piece = pieces[random() % pieces.size()];
      if (!mask && (piece == "*" || piece == "?")) continue;
      text += piece;
    }
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string mask = make(true), name = make(false);
    const bool ignoreCase = random() % 2 == 0;
    ASSERT_EQ(MatchesMask(mask, name, ignoreCase), reference::MaskMatches(mask, name, ignoreCase))
        << "mask " << mask << " name " << name << " ignoreCase " << ignoreCase;
  }
}

TEST(NameMask, SplitMasksTrimsAndDropsEmptyPieces) {
  // The blank after the first semicolon is trimmed, and the empty piece after the last one yields
  // no mask. A blank inside a piece belongs to the mask, as "a b.txt" shows below.
  EXPECT_EQ(SplitMasks("*.txt; *.csv;"), (std::vector<std::string>{"*.txt", "*.csv"}));
  EXPECT_EQ(SplitMasks(" ;\t; "), std::vector<std::string>{});
  EXPECT_EQ(SplitMasks("a b.txt"), std::vector<std::string>{"a b.txt"});
}

TEST(NameMask, TrailingSlashExcludesFoldersOnly) {
  FolderWalkOptions options;
  // A piece without a slash goes to both lists, one with a slash to the folder list alone, with
  // every trailing slash removed. So "*.bak" lands in both, while "old/" and "tmp//" become the
  // folder masks "old" and "tmp".
  AddExcludeMasks("old/;*.bak; tmp//", options);
  EXPECT_EQ(options.excludeFileMasks, std::vector<std::string>{"*.bak"});
  EXPECT_EQ(options.excludeFolderMasks, (std::vector<std::string>{"old", "*.bak", "tmp"}));
}

// ---- Paths listed ----

// name with its ASCII letters upper-case, when ignoreCase.
std::string Upper(std::string name, bool ignoreCase) {
  // Bytes of multi-byte characters lie outside 'a' to 'z' and stay as they are, which matches the
  // rule that folding touches ASCII letters alone.
  for (char& c : name)
    if (ignoreCase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

TEST(ListedPaths, AgreesWithASetOfPaths) {
  std::mt19937 random(77);
  for (bool ignoreCase : {false, true}) {
    ListedPaths listed(ignoreCase);
    std::set<std::string> model;
    for (int i = 0; i < 20000; ++i) {  // past several growths of the table
      std::string path = "/d" + std::to_string(random() % 50) + "/";
      // The loop runs down to and including zero, so a path gets one to four letters. About 5000
      // of the 20000 draws have one letter, and there are just 50 * 3 * 100 = 15000 such paths, so
      // repeats do come up and the refusing answer of Add is tested as well as the accepting one.
      for (int k = static_cast<int>(random() % 4); k >= 0; --k) path += "aBé"[random() % 3];
      path += std::to_string(random() % 100);
      // insert().second is true for a key the set did not hold yet, which is the answer Add has to
      // give. The set keeps the folded path, while Add gets the path as spelled and must do any
      // folding itself.
      ASSERT_EQ(listed.Add(path), model.insert(Upper(path, ignoreCase)).second) << path << " " << ignoreCase;
    }
  }
}

// Leaves both callbacks at the defaults of the base class, under which a walk is expected to run
// to its end.
class NoStop : public FolderWalkSink {};

// ---- The walk against a model ----

enum class Kind { File, Folder, LinkUp, FileLink };

// A node of the generated tree. LinkUp leads to the scratch folder itself and FileLink to
// target.txt in it; children matter for a Folder alone. The root keeps an empty name, since its
// path is supplied by the caller.
struct Node {
  std::string name;
  Kind kind = Kind::File;
  std::vector<Node> children;
  bool Hidden() const { return name[0] == '.'; }  // made hidden on Windows too
};

// Builds a random tree: names from small pools so that masks and excludes
// hit, unique in their folder without regard to case (as Windows needs).
class TreeMaker {
 public:
  // The tree depends on the sequence of draws, so adding, removing or reordering a draw changes
  // the trees that all the seeds stand for.
  explicit TreeMaker(unsigned seed) : random_(seed) {}

  // depth is the number of folder levels still allowed below this one. At zero no folders are
  // drawn, which ends the recursion; Make(3) therefore gives at most three levels under the root.
  Node Make(int depth) {
    Node folder;
    folder.kind = Kind::Folder;
    std::set<std::string> taken;
    const int files = static_cast<int>(random_() % 6), folders = depth > 0 ? static_cast<int>(random_() % 4) : 0;
    for (int i = 0; i < files + folders; ++i) {
      const bool isFile = i < files;
      std::string name = isFile ? Pick(kStems) + Pick(kExtensions) : Pick(kFolderNames);
      if (random_() % 8 == 0) name = "." + name;
      // A clash drops the entry instead of drawing another name, so a folder may hold fewer
      // entries than drawn. For example, a file "old" (stem "old", empty extension) makes a later
      // folder "Old" fall away, as both fold to "OLD".
      if (!taken.insert(Upper(name, true)).second) continue;
      Node child = isFile ? Node{name, Kind::File, {}} : Make(depth - 1);
      // Make returns a folder without a name, so the name is set here, after the recursion.
      child.name = name;
      folder.children.push_back(std::move(child));
    }
    return folder;
  }

 private:
  const std::vector<std::string> kStems = {"a", "B", "readme", "データ", "x1", "Zeta", "old"};
  const std::vector<std::string> kExtensions = {".txt", ".TXT", ".csv", ".log", "", ".bak"};
  // These names are chosen to meet the exclude masks of kOptionCases: "git" with the dot that one
  // name in eight gets becomes ".git", and "Old" meets "Old/" with and without regard to case.
  const std::vector<std::string> kFolderNames = {"sub", "Old", "backup", "フォルダ", "a1", "node", "git"};
  std::string Pick(const std::vector<std::string>& pool) { return pool[random_() % pool.size()]; }
  std::mt19937 random_;
};

class FolderWalkTest : public ScratchFolderTest {
 protected:
  // Writes node's children under path (which exists).
  void Materialize(const Node& node, const std::filesystem::path& path) {
    for (const Node& child : node.children) {
      // The names are UTF-8; u8path converts them as such, where a plain path constructor on
      // Windows would read them in the system's narrow encoding.
      const std::filesystem::path at = path / std::filesystem::u8path(child.name);
      if (child.kind == Kind::File) std::ofstream(at, std::ios::binary) << child.name;
      if (child.kind == Kind::Folder) {
        std::filesystem::create_directory(at);
        Materialize(child, at);
      }
      if (child.kind == Kind::LinkUp) std::filesystem::create_directory_symlink(dir_, at);
      if (child.kind == Kind::FileLink) std::filesystem::create_symlink(dir_ / "target.txt", at);
#ifdef _WIN32
      // A leading dot hides nothing on Windows, so the attribute is added there, keeping the ones
      // the entry already has.
      if (child.Hidden()) SetFileAttributesW(at.wstring().c_str(), GetFileAttributesW(at.wstring().c_str()) | FILE_ATTRIBUTE_HIDDEN);
#endif
    }
  }

  // The walk as the rules say it, recursively over the tree as generated;
  // met: the files taken so far, a link to a file under its target's path,
  // so that the second path met to a file is passed by.
  void Model(const Node& node, const std::string& path, const FolderWalkOptions& options,
             const std::set<std::string>& refused, std::vector<std::string>& files,
             std::vector<std::string>& unreadable, std::set<std::string>& met) {
    // A refused folder is reported and adds no files. The check sits on entry, so a folder that is
    // hidden, excluded or below an unvisited one is not expected among the unreadable.
    if (refused.count(path)) {
      unreadable.push_back(path);
      return;
    }
    std::vector<const Node*> sorted;
    for (const Node& child : node.children) sorted.push_back(&child);
    // The order depends on ignoreCase: "Zeta.txt" comes before "a.txt" byte by byte, since 'Z' is
    // less than 'a', but after it once both are folded. The raw name breaks ties, so the order is
    // total.
    std::sort(sorted.begin(), sorted.end(), [&](const Node* a, const Node* b) {
      const std::string fa = Upper(a->name, options.ignoreCase), fb = Upper(b->name, options.ignoreCase);
      return fa != fb ? fa < fb : a->name < b->name;
    });
    auto any = [&](const std::vector<std::string>& masks, const std::string& name) {
      for (const std::string& mask : masks)
        if (reference::MaskMatches(mask, name, options.ignoreCase)) return true;
      return false;
    };
    // All files of a folder come before anything from its subfolders. A LinkUp node fits neither
    // this loop nor the one for folders, so the model neither takes it nor follows it.
    for (const Node* child : sorted) {
      if (child->kind != Kind::File && child->kind != Kind::FileLink) continue;
      if (child->Hidden() && !options.hidden) continue;
      if (!options.includeMasks.empty() && !any(options.includeMasks, child->name)) continue;
      if (any(options.excludeFileMasks, child->name)) continue;
      const std::string at = path + kSep + child->name;
      // This must come after the mask checks, or a file that was filtered out would still block
      // its other path. With "*.txt", linked.txt sorts before target.txt and is taken under the
      // target's key; target.txt then finds its key present and is passed by.
      if (!met.insert(child->kind == Kind::FileLink ? dir_.u8string() + kSep + "target.txt" : at).second) continue;
      files.push_back(at);
    }
    if (!options.subfolders) return;
    for (const Node* child : sorted) {
      if (child->kind != Kind::Folder || (child->Hidden() && !options.hidden)) continue;
      if (any(options.excludeFolderMasks, child->name)) continue;
      Model(*child, path + kSep + child->name, options, refused, files, unreadable, met);
    }
  }

  // Every folder path of the tree under path, for picking one to refuse.
  void Folders(const Node& node, const std::string& path, std::vector<std::string>& out) {
    // Hidden and excluded folders are included, so the folder refused may be one that some option
    // cases do not reach; the model then expects no report of it.
    for (const Node& child : node.children) {
      if (child.kind != Kind::Folder) continue;
      out.push_back(path + kSep + child.name);
      Folders(child, path + kSep + child.name, out);
    }
  }

  // Adds a link to the tree's own root at the deepest first folder, and a
  // link to a file, where the system lets the test make links.
  bool AddLinks(Node& root) {
    std::error_code error;
    // Tries a link before touching the tree, with the error_code overload so that a system that
    // refuses gives false instead of an exception. The trial link has to go again, because the
    // model knows nothing of it; remove deletes the link and not the folder it leads to.
    std::filesystem::create_directory_symlink(dir_, dir_ / "probe-link", error);
    if (error) return false;
    std::filesystem::remove(dir_ / "probe-link");
    Node* deepest = &root;
    // Goes down through the first visible folder of each level. deepest ends up pointing into some
    // node's children vector, or at the root when there is no such folder.
    for (bool deeper = true; deeper;) {
      deeper = false;
      for (Node& child : deepest->children)
        if (child.kind == Kind::Folder && !child.Hidden()) {
          deepest = &child;
          deeper = true;
          break;
        }
    }
    // This push must come before the two on root.children: those may reallocate that vector and
    // leave deepest dangling. The three names are not in the pools of TreeMaker, so they cannot
    // clash with a generated entry.
    deepest->children.push_back(Node{"loop", Kind::LinkUp, {}});
    root.children.push_back(Node{"target.txt", Kind::File, {}});
    // Placed after target.txt in the vector, so that Materialize has written the target by the
    // time it makes the link.
    root.children.push_back(Node{"linked.txt", Kind::FileLink, {}});
    return true;
  }
};

// include and exclude are written as a user would type them, separated by semicolons, and go
// through SplitMasks and AddExcludeMasks in the test.
struct OptionCase {
  const char* name;
  const char* include;
  const char* exclude;
  bool subfolders, hidden;
};

const OptionCase kOptionCases[] = {
    {"every file, one folder", "", "", false, false},
    {"text files, subfolders", "*.txt", "", true, false},
    {"two masks, hidden too", "*.txt;*.csv", "", true, true},
    {"excluded files and a folder", "*", "*.bak;Old/", true, false},
    {"excluded folder names both ways", "?*", "sub;.git/;フォルダ/", true, true},
    {"question marks", "?.*;x?.txt", "", true, false},
};

TEST_F(FolderWalkTest, GeneratedTreesAgreeWithTheModel) {
  // Seeds divisible by three get links where the system allows them, and even seeds get a refused
  // folder if the tree has any, so 6 and 12 can combine both.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    // Each seed needs an empty folder, since entries left from the tree before would be found by
    // the walk but be absent from the model.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Node root = TreeMaker(seed).Make(3);
    const bool links = seed % 3 == 0 && AddLinks(root);
    if (seed == 3) std::cout << (links ? "links made\n" : "this system makes no links: trees without them\n");
    Materialize(root, dir_);
    const std::string top = dir_.u8string();
    std::vector<std::string> folders;
    Folders(root, top, folders);
    std::set<std::string> refused;
    if (seed % 2 == 0 && !folders.empty()) refused.insert(folders[seed % folders.size()]);
    for (const OptionCase& c : kOptionCases) {
      for (bool ignoreCase : {false, true}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + (links ? " with links" : "") + ", " + c.name +
                     (ignoreCase ? ", ignoring case" : ""));
        FolderWalkOptions options;
        options.includeMasks = SplitMasks(c.include);
        AddExcludeMasks(c.exclude, options);
        options.subfolders = c.subfolders;
        options.hidden = c.hidden;
        options.ignoreCase = ignoreCase;
        // The refusal is simulated in the file system object, so no permissions change on disk and
        // the tree can be removed freely.
        FaultyFileSystem files;
        for (const std::string& folder : refused) files.RefuseListing(folder);
        std::vector<std::string> expected, expectedUnreadable;
        // Starts empty for each run, as ListedFiles does below; keeping either one over to the
        // next option case would hide files already seen.
        std::set<std::string> met;
        Model(root, top, options, refused, expected, expectedUnreadable, met);

        ListedFiles listed(files, ignoreCase);
        std::vector<std::string> found;
        NoStop sink;
        const FolderWalkResult result = WalkFolder(files, top, options, listed, found, sink);
        // The vectors are compared element by element, so the order of the walk is checked along
        // with its contents.
        EXPECT_EQ(found, expected);
        EXPECT_EQ(result.filesFound, expected.size());
        std::vector<std::string> unreadable;
        for (const UnreadableFolder& u : result.unreadable) {
          unreadable.push_back(u.path);
          EXPECT_EQ(u.systemError, FaultyFileSystem::kAccessDenied);
        }
        EXPECT_EQ(unreadable, expectedUnreadable);
        EXPECT_FALSE(result.stopped);

        // A second walk of the same folder finds every file listed already.
        std::vector<std::string> again;
        // The same listed object is passed again, and filesFound is expected to count the files
        // newly added, not those met.
        EXPECT_EQ(WalkFolder(files, top, options, listed, again, sink).filesFound, 0u);
        EXPECT_TRUE(again.empty());
      }
    }
  }
}

// A sink that asks to stop after a number of folders, checking the counts
// it hears on the way.
class StopAfter : public FolderWalkSink {
 public:
  explicit StopAfter(std::size_t folders) : folders_(folders) {}
  // Both numbers are running totals. The folder count must rise by exactly one per call, starting
  // at 1 because lastFolders starts at 0, while the file count may stay level for a folder that
  // adds nothing.
  void FolderListed(std::size_t filesFound, std::size_t foldersListed) override {
    EXPECT_GE(filesFound, lastFiles);
    EXPECT_EQ(foldersListed, lastFolders + 1);
    lastFiles = filesFound;
    lastFolders = foldersListed;
  }
  // Answers from the last count heard, so the request can turn true no earlier than the report of
  // the folder that reaches the limit.
  bool StopRequested() override { return lastFolders >= folders_; }
  std::size_t lastFiles = 0, lastFolders = 0;

 private:
  std::size_t folders_;
};

TEST_F(FolderWalkTest, StopKeepsWhatWasFoundInOrder) {
  // a/1.txt, a/b/2.txt, a/b/c/3.txt, a/d/4.txt: four folders below the top.
  for (const char* name : {"a", "a/b", "a/b/c", "a/d"}) std::filesystem::create_directories(dir_ / name);
  for (const char* name : {"0.txt", "a/1.txt", "a/b/2.txt", "a/b/c/3.txt", "a/d/4.txt"}) Put(name, "x");
  FolderWalkOptions options;
  options.subfolders = true;
  const std::string top = dir_.u8string();
  // Depth first, so a/b/c comes before a/d. Each of the five folders, the top included, holds one
  // file, which makes the number of files found equal to the number of folders listed.
  const std::vector<std::string> all = {top + kSep + "0.txt", top + kSep + "a" + kSep + "1.txt",
                                        top + kSep + "a" + kSep + "b" + kSep + "2.txt",
                                        top + kSep + "a" + kSep + "b" + kSep + "c" + kSep + "3.txt",
                                        top + kSep + "a" + kSep + "d" + kSep + "4.txt"};
  for (std::size_t stopAfter = 1; stopAfter <= 5; ++stopAfter) {
    SCOPED_TRACE("stop after " + std::to_string(stopAfter) + " folders");
    ListedFiles listed(files_);
    std::vector<std::string> found;
    StopAfter sink(stopAfter);
    const FolderWalkResult result = WalkFolder(files_, top, options, listed, found, sink);
    EXPECT_EQ(found, std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(stopAfter)));
    // After two folders the walk has 0.txt and a/1.txt and reports that it stopped. With five, the
    // request comes when no folder is left to list, and the walk counts as complete.
    EXPECT_EQ(result.stopped, stopAfter < 5);
    EXPECT_EQ(result.foldersListed, stopAfter);
    EXPECT_EQ(sink.lastFiles, stopAfter);
  }
}

TEST_F(FolderWalkTest, MissingFolderIsNamedAndPathsGivenBeforeAreNotAddedAgain) {
  Put("a.txt", "x");
  Put("b.txt", "x");
  const std::string top = dir_.u8string();
  FolderWalkOptions options;
  ListedFiles listed(files_);
  // Stands for a file given before the walk; the walk must then pass it by and add b.txt alone.
  listed.Add(top + kSep + "a.txt");
  std::vector<std::string> found;
  NoStop sink;
  FolderWalkResult result = WalkFolder(files_, top, options, listed, found, sink);
  EXPECT_EQ(found, std::vector<std::string>{top + kSep + "b.txt"});

  found.clear();
  const std::string missing = top + kSep + "missing";
  result = WalkFolder(files_, missing, options, listed, found, sink);
  EXPECT_TRUE(found.empty());
  ASSERT_EQ(result.unreadable.size(), 1u);
  EXPECT_EQ(result.unreadable[0].path, missing);
  // The number differs between systems, so all that is asked of it is to be non-zero.
  EXPECT_NE(result.unreadable[0].systemError, 0);
}

TEST_F(FolderWalkTest, ListFolderTellsKindsAndHiddenEntries) {
  Put("file.txt", "x");
  Put(".dot.txt", "x");
  std::filesystem::create_directory(dir_ / "folder");
#ifdef _WIN32
  const std::wstring dot = (dir_ / ".dot.txt").wstring();
  SetFileAttributesW(dot.c_str(), GetFileAttributesW(dot.c_str()) | FILE_ATTRIBUTE_HIDDEN);  // Wine hides it anyway
#endif
  std::vector<fileio::FolderEntry> entries;
  ASSERT_TRUE(files_.ListFolder(dir_.u8string().c_str(), entries));
  // The listing promises no order, so the entries are sorted by name before they are checked by
  // index: '.' sorts before 'f', and "file.txt" before "folder".
  std::sort(entries.begin(), entries.end(),
            [](const fileio::FolderEntry& a, const fileio::FolderEntry& b) { return a.name < b.name; });
  // Three entries also means that "." and ".." are not handed out. The assertion ends the test
  // here if the count is off, before the indexing below.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, ".dot.txt");
  EXPECT_EQ(entries[1].name, "file.txt");
  EXPECT_EQ(entries[1].kind, fileio::EntryKind::File);
  EXPECT_EQ(entries[2].name, "folder");
  EXPECT_EQ(entries[2].kind, fileio::EntryKind::Folder);
  EXPECT_TRUE(entries[0].hidden);
  EXPECT_FALSE(entries[1].hidden);
  EXPECT_FALSE(entries[2].hidden);
  // Listing a file must fail and also clear the vector, which still holds the three entries of the
  // call before.
  EXPECT_FALSE(files_.ListFolder((dir_ / "file.txt").u8string().c_str(), entries));
  EXPECT_TRUE(entries.empty());
}

// The system's files as Wine shows a unix link to a folder: as a folder.
class LinksShownAsFolders : public fileio::ForwardingFileSystem {
 public:
  LinksShownAsFolders() : ForwardingFileSystem(fileio::SystemFileSystem()) {}
  bool ListFolder(const char* path, std::vector<fileio::FolderEntry>& entries) override {
    const bool listed = ForwardingFileSystem::ListFolder(path, entries);
    // Hides the one hint that an entry is a link, so that a walk over this file system has to
    // recognise a folder it has already visited by other means.
    for (fileio::FolderEntry& entry : entries)
      if (entry.kind == fileio::EntryKind::FolderLink) entry.kind = fileio::EntryKind::Folder;
    return listed;
  }
};

TEST_F(FolderWalkTest, LinkShownAsAFolderIsNotWalkedTwice) {
  std::filesystem::create_directories(dir_ / "a" / "b");
  Put("a/b/f.txt", "x");
  std::error_code error;
  std::filesystem::create_directory_symlink(dir_, dir_ / "a" / "b" / "up", error);
  if (error) GTEST_SKIP() << "this system makes no links";
  LinksShownAsFolders files;
  FolderWalkOptions options;
  options.subfolders = true;
  ListedFiles listed(files);
  std::vector<std::string> found;
  NoStop sink;
  const std::string top = dir_.u8string();
  const FolderWalkResult result = WalkFolder(files, top, options, listed, found, sink);
  EXPECT_EQ(found, std::vector<std::string>{top + kSep + "a" + kSep + "b" + kSep + "f.txt"});
  // The top, a and b. The link a/b/up leads back to the top under a path not seen before; it must
  // be neither counted as a folder nor reported as unreadable.
  EXPECT_EQ(result.foldersListed, 3u);
  EXPECT_TRUE(result.unreadable.empty());
}

// Windows' rules over drives in memory: the system attribute hides as the
// hidden one does, a junction is never walked into, a device is no file,
// and names order without regard to case.
TEST(FolderWalkOnWindowsDrives, AttributesJunctionsAndOrder) {
  using fileio::EntryKind;
  FakeWindowsDrives drives("C:\\", fileio::PathEncoding::Utf8);
  drives.Add("C:\\top");
  drives.AddListed("C:\\top\\b.TXT", EntryKind::File);
  drives.AddListed("C:\\top\\Sub", EntryKind::Folder);
  drives.AddListed("C:\\top\\Sub\\x.txt", EntryKind::File);
  drives.AddListed("C:\\top\\A.txt", EntryKind::File);
  drives.AddListed("C:\\top\\sys.txt", EntryKind::File, false, true);
  drives.AddListed("C:\\top\\hid.txt", EntryKind::File, true, false);
  drives.AddListed("C:\\top\\Junction", EntryKind::FolderLink);
  // Matches the include mask, so it would show up in the result if the junction were walked into.
  drives.AddListed("C:\\top\\Junction\\j.txt", EntryKind::File);
  drives.AddListed("C:\\top\\SysFolder", EntryKind::Folder, false, true);
  drives.AddListed("C:\\top\\SysFolder\\s.txt", EntryKind::File);
  // Its name matches "*.txt" too, so its kind alone keeps it out of both expected lists.
  drives.AddListed("C:\\top\\con.txt", EntryKind::Other);
  const std::string top = "C:\\top";
  // The drives are in memory, so this test runs on every system, and the walk joins with the
  // separator of that system while the top keeps its backslash. '|' marks a join: on Linux
  // "Sub|x.txt" becomes "C:\top/Sub/x.txt".
  auto in = [&](const std::string& relative) {
    std::string path = top + kSep + relative;
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(top.size()), path.end(), '|', kSep[0]);
    return path;
  };
  FolderWalkOptions options;
  options.includeMasks = {"*.txt"};
  options.subfolders = true;
  options.ignoreCase = true;
  NoStop sink;
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden too" : "no hidden");
    options.hidden = hidden;
    ListedFiles listed(drives, true);
    std::vector<std::string> found;
    const FolderWalkResult result = WalkFolder(drives, top, options, listed, found, sink);
    // Sorted without regard to case, files before subfolders, although b.TXT was added before
    // A.txt. The hidden run gains hid.txt, sys.txt and the whole of SysFolder.
    std::vector<std::string> expected = hidden ? std::vector<std::string>{in("A.txt"), in("b.TXT"), in("hid.txt"),
                                                                          in("sys.txt"), in("Sub|x.txt"), in("SysFolder|s.txt")}
                                               : std::vector<std::string>{in("A.txt"), in("b.TXT"), in("Sub|x.txt")};
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(result.unreadable.empty());
  }
  // A file listed before under another name (another case, its short
  // alias, a path through ..) is not added again.
  drives.Add("C:\\top\\Long name.txt", "LONGNA~1.TXT");
  ListedFiles named(drives, true);
  for (const char* name : {"c:\\TOP\\a.TXT", "C:\\top\\LONGNA~1.TXT", "C:\\top\\Junction\\..\\Sub\\X.txt"})
    EXPECT_TRUE(named.Add(name)) << name;
  // The loop above left this at true; without the reset hid.txt, sys.txt and SysFolder's file
  // would be in the result as well.
  options.hidden = false;
  std::vector<std::string> rest;
  WalkFolder(drives, top, options, named, rest, sink);
  // Four visible files match the mask: A.txt, b.TXT, "Long name.txt" and Sub's x.txt. Three of
  // them were listed under other spellings, which leaves b.TXT.
  EXPECT_EQ(rest, std::vector<std::string>{in("b.TXT")});

  // A folder the drives do not hold is named with the reason.
  ListedFiles listed(drives, true);
  std::vector<std::string> found;
  const FolderWalkResult result = WalkFolder(drives, "C:\\nowhere", options, listed, found, sink);
  ASSERT_EQ(result.unreadable.size(), 1u);
  EXPECT_EQ(result.unreadable[0].systemError, 3);
}

}  // namespace
