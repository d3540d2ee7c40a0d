// ListedFiles: one file under every name the system gives it (a hard link,
// a symbolic link, ./ and .., an 8.3 name and another case on Windows) is
// listed once, in a walk and from a list of paths; a file the system cannot
// tell is told by its path; the table of identities against a set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "filelist/FolderWalk.h"
#include "filelist/ListedFiles.h"
#include "tests/common/OtherNames.h"
#include "tests/common/ScratchFolderTest.h"

namespace {

#ifdef _WIN32
const std::string kSep = "\\";
#else
const std::string kSep = "/";
#endif

class NoStop : public FolderWalkSink {};

TEST(FileIdentities, AgreesWithASetOfPairs) {
  std::mt19937_64 random(36);
  FileIdentities identities;
  std::set<std::pair<std::uint64_t, std::uint64_t>> model;
  for (int i = 0; i < 50000; ++i) {  // past several growths of the table
    // Few volumes, indexes close together and far apart, (0, 0) among them.
    const std::uint64_t volume = random() % 3, index = random() % 2 ? random() % 40000 : random();
    ASSERT_EQ(identities.Add(volume, index), model.insert({volume, index}).second) << volume << " " << index;
  }
}

// A folder with a long name: a.txt, its hard link "hard link.txt", a
// symbolic link sub/link.txt to it, and b.txt, another file of the same bytes.
class SeveralNamesTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    std::filesystem::create_directories(dir_ / "Tree folder" / "sub");
    Put("Tree folder/a.txt", "x");
    Put("Tree folder/b.txt", "x");
    a = At("a.txt");  // with the system's separators throughout
    b = At("b.txt");
    hard = At("hard link.txt");
    link = At("sub/link.txt");
    if (!othernames::MakeHardLink(a, hard) || !othernames::MakeSymbolicLink(a, link))
      GTEST_SKIP() << "this system makes no links";
  }
  void TearDown() override {
    othernames::RemoveSymbolicLink(link);
    ScratchFolderTest::TearDown();
  }
  std::string Top() const { return PathOf("Tree folder"); }
  std::string At(const std::string& relative) const {
    std::string path = Top() + kSep + relative;
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(Top().size()), path.end(), '/', kSep[0]);
    return path;
  }
  std::string a, b, hard, link;
};

TEST_F(SeveralNamesTest, EveryNameOfAFileIsListedAlready) {
  std::vector<std::string> names = {hard, link, At("./a.txt"), At("sub/../a.txt"), At("sub/../sub/link.txt")};
#ifdef _WIN32
  const std::string shortA = othernames::ShortPath(a), shortHard = othernames::ShortPath(hard);
  ASSERT_NE(shortA, a) << "no short form to test with";
  ASSERT_EQ(shortHard.find("hard link"), std::string::npos);
  names.insert(names.end(), {shortA, shortHard, othernames::OtherCase(a), othernames::OtherCase(shortHard)});
#endif
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    for (bool forOneWalk : {false, true}) {
      ListedFiles listed = forOneWalk ? ListedFiles::ForOneWalk(files_) : ListedFiles(files_);
      EXPECT_TRUE(listed.Add(a));
      EXPECT_FALSE(listed.Add(name));
      EXPECT_FALSE(listed.Add(a));
      EXPECT_TRUE(listed.Add(b)) << "another file of the same bytes";
      EXPECT_FALSE(listed.Add(b));
    }
  }
  // Where the system cannot tell a file (it is missing), its path tells it.
  ListedFiles listed(files_);
  EXPECT_TRUE(listed.Add(At("missing.txt")));
  EXPECT_FALSE(listed.Add(At("missing.txt")));
  EXPECT_TRUE(listed.Add(At("./missing.txt")));
}

// The walk meets a.txt three times; the first path met stays. A file listed
// before under another name is not added again.
TEST_F(SeveralNamesTest, TheWalkAddsAFileOnceUnderTheFirstNameMet) {
  FolderWalkOptions options;
  options.subfolders = true;
  NoStop sink;
  for (const std::string& folder : {Top(), At("sub/..")}) {
    SCOPED_TRACE(folder);
    ListedFiles alone = ListedFiles::ForOneWalk(files_);
    std::vector<std::string> found;
    FolderWalkResult result = WalkFolder(files_, folder, options, alone, found, sink);
    const std::string in = folder + kSep;
    EXPECT_EQ(found, (std::vector<std::string>{in + "a.txt", in + "b.txt"}));
    EXPECT_EQ(result.filesFound, 2u);

    ListedFiles listed(files_);
    listed.Add(At("sub/link.txt"));
    found.clear();
    result = WalkFolder(files_, folder, options, listed, found, sink);
    EXPECT_EQ(found, std::vector<std::string>{in + "b.txt"});
  }
}

// The system's files, counting the identities asked by path.
class CountedIdentities : public fileio::ForwardingFileSystem {
 public:
  CountedIdentities() : ForwardingFileSystem(fileio::SystemFileSystem()) {}
  bool PathIdentity(const char* path, std::uint64_t& volume, std::uint64_t& index) override {
    ++asked;
    return ForwardingFileSystem::PathIdentity(path, volume, index);
  }
  int asked = 0;
};

// A list of paths, many of them in one folder: each file taken once, the
// first of its names; the folder of many is listed once, not asked path by
// path, where its listing indexes its files.
TEST_F(SeveralNamesTest, AddAllTakesEachFileOnceAndListsAFolderOfManyPaths) {
  std::vector<std::string> paths = {a};
  std::vector<bool> expected = {true};
  for (std::size_t i = 0; i < ListedFiles::kPathsForAListing; ++i) {
    Put("Tree folder/f" + std::to_string(i) + ".txt", "x");
    paths.push_back(At("f" + std::to_string(i) + ".txt"));
    expected.push_back(true);
  }
  paths.insert(paths.end(), {hard, link, At("./a.txt"), b, a});
  expected.insert(expected.end(), {false, false, false, true, false});
  int askedAlone = 3;  // the folder, and the two paths alone in their folders
#ifdef _WIN32
  paths.insert(paths.end(), {othernames::OtherCase(a), othernames::ShortPath(hard)});
  expected.insert(expected.end(), {false, false});
  askedAlone += 2;
#endif
  CountedIdentities files;
  ListedFiles listed(files);
  EXPECT_EQ(listed.AddAll(paths), expected);
  std::vector<fileio::FolderEntry> entries;
  ASSERT_TRUE(files_.ListFolder(Top().c_str(), entries));
  if (std::none_of(entries.begin(), entries.end(), [](const fileio::FolderEntry& e) { return e.indexed; }))
    std::cout << "this file system's listings index no file: every path asked alone\n";
  else
    EXPECT_EQ(files.asked, askedAlone);
  // Added again one by one, every path is listed already.
  for (const std::string& path : paths) EXPECT_FALSE(listed.Add(path)) << path;
}

}  // namespace
