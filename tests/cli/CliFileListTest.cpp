// solmina-cli's list of files: the options that make it, folders walked
// under -r with masks, --files-from lists (LF, CR LF, NUL, standard input,
// pipes and FIFOs, several in turn, unreadable ones named with the system's
// reason), wildcards expanded as the Windows tool does it, unreadable
// folders named, and what a stop during the walk or the run says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/CliFileArguments.h"
#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "filelist/NameMask.h"
#include "tests/common/OtherNames.h"
#include "tests/common/ScratchFolderTest.h"

namespace {

using Args = std::vector<std::string>;

#ifdef _WIN32
// In() joins path parts with this separator, so the expected strings can be compared whole with
// the paths the walk builds on each platform.
const std::string kSep = "\\";
#else
const std::string kSep = "/";
#endif

// ---- Options ----

struct OptionCase {
  const char* name;
  Args args;
  bool ok;
  bool recursive, hidden, nul;
  Args include, exclude;
  Args filesFrom;
  // The operands left after SEARCH and REPLACEMENT. {"a", "b", "f"} gives {"f"}; an empty list
  // goes with success only in rows that name a --files-from list, as "still missing FILE" shows
  // that -r alone does not lift the need.
  Args files;
};

const OptionCase kOptionCases[] = {
    {"none", {"a", "b", "f"}, true, false, false, false, {}, {}, {}, {"f"}},
    {"short r combined", {"-rn", "a", "b", "d"}, true, true, false, false, {}, {}, {}, {"d"}},
    {"long forms", {"--recursive", "--hidden", "--include=*.txt;*.csv", "--exclude", "old/", "a", "b", "d"}, true,
     true, true, false, {"*.txt;*.csv"}, {"old/"}, {}, {"d"}},
    {"repeated masks", {"-r", "--include=*.a", "--include", "*.b", "--exclude=x", "--exclude=y/", "a", "b", "d"},
     true, true, false, false, {"*.a", "*.b"}, {"x", "y/"}, {}, {"d"}},
    {"list without FILE", {"--files-from=list", "a", "b"}, true, false, false, false, {}, {}, {"list"}, {}},
    {"NUL list from stdin", {"-0", "--files-from", "-", "a", "b"}, true, false, false, true, {}, {}, {"-"}, {}},
    {"--null", {"--null", "--files-from=l", "a", "b", "f"}, true, false, false, true, {}, {}, {"l"}, {"f"}},
    {"two lists, in order", {"--files-from=l2", "a", "b", "--files-from", "-", "--files-from=l1"}, true, false,
     false, false, {}, {}, {"l2", "-", "l1"}, {}},
    {"pairs from stdin", {"--pairs=-", "--files-from=l", "f"}, true, false, false, false, {}, {}, {"l"}, {"f"}},
    {"empty include", {"--include=", "a", "b", "f"}, false, false, false, false, {}, {}, {}, {}},
    {"exclude at the end", {"a", "b", "f", "--exclude"}, false, false, false, false, {}, {}, {}, {}},
    {"files-from without a value", {"--files-from=", "a", "b"}, false, false, false, false, {}, {}, {}, {}},
    {"still missing FILE", {"-r", "a", "b"}, false, false, false, false, {}, {}, {}, {}},
    // Standard input holds one list.
    {"two lists from stdin", {"--files-from=-", "--files-from", "-", "a", "b"}, false, false, false, false, {}, {},
     {}, {}},
    {"pairs and files from stdin", {"--pairs", "-", "--files-from=-"}, false, false, false, false, {}, {}, {}, {}},
};

TEST(CliFileListOptions, TableOfArguments) {
  for (const OptionCase& c : kOptionCases) {
    SCOPED_TRACE(c.name);
    const ParsedCommandLine parsed = ParseCommandLine(c.args);
    ASSERT_EQ(parsed.ok, c.ok) << parsed.error;
    if (!c.ok) {
      if (std::count(c.args.begin(), c.args.end(), std::string("-")) +
              std::count(c.args.begin(), c.args.end(), std::string("--files-from=-")) +
              std::count(c.args.begin(), c.args.end(), std::string("--pairs=-")) >
          1) {
        EXPECT_EQ(parsed.error, "only one list can come from standard input ('-')");
      }
      continue;
    }
    const FileListOptions& options = parsed.line.fileList;
    EXPECT_EQ(options.recursive, c.recursive);
    EXPECT_EQ(options.hidden, c.hidden);
    EXPECT_EQ(options.nulSeparated, c.nul);
    EXPECT_EQ(options.include, c.include);
    EXPECT_EQ(options.exclude, c.exclude);
    EXPECT_EQ(options.filesFrom, c.filesFrom);
    EXPECT_EQ(parsed.line.files, c.files);
  }
}

// The usage text is searched for these exact spellings, placeholder and comma included, so
// rewording an option's entry there means changing it here.
TEST(CliFileListOptions, UsageNamesEachOption) {
  for (const char* option : {"-r, --recursive", "--include=MASKS", "--exclude=MASKS", "--hidden",
                             "--files-from=FILE", "-0, --null"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;
}

// ---- Lists that can be read only once ----

// A list that the tool can read once, as a stream: a pipe named by
// /dev/fd/N (as a process substitution gives it), a FIFO whose writer
// waits for the reader, or on Windows a named pipe served by a thread.
enum class StreamKind { Pipe, Fifo, NamedPipe };

class OneTimeList {
 public:
  OneTimeList(StreamKind kind, const std::string& bytes, const std::string& folder, const std::string& name) {
#ifdef _WIN32
    (void)kind, (void)folder;
    const std::wstring pipeName =
        L"\\\\.\\pipe\\solmina-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::wstring(name.begin(), name.end());
    path_ = "\\\\.\\pipe\\solmina-test-" + std::to_string(GetCurrentProcessId()) + "-" + name;
    pipe_ = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 16, 1 << 16, 0,
                             nullptr);
    EXPECT_NE(pipe_, INVALID_HANDLE_VALUE) << GetLastError();
    writer_ = std::thread([this, bytes] {
      if (!ConnectNamedPipe(pipe_, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
      DWORD put = 0;
      WriteFile(pipe_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
      FlushFileBuffers(pipe_);  // until the reader has it all
      CloseHandle(pipe_);
    });
#else
    if (kind == StreamKind::Pipe) {
      int ends[2];
      EXPECT_EQ(::pipe(ends), 0);
      EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      ::close(ends[1]);
      readEnd_ = ends[0];
      path_ = "/dev/fd/" + std::to_string(readEnd_);
      return;
    }
    path_ = folder + "/" + name;
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0) << std::strerror(errno);
    writer_ = std::thread([this, bytes] {
      const int fd = ::open(path_.c_str(), O_WRONLY);  // waits for the reader
      if (fd < 0) return;
      EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      ::close(fd);
    });
#endif
  }
  ~OneTimeList() {
#ifndef _WIN32
    if (readEnd_ >= 0) ::close(readEnd_);
    if (writer_.joinable()) {  // a reader that never came: the writer is let go
      const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
      writer_.join();
      if (fd >= 0) ::close(fd);
    }
#else
    if (writer_.joinable()) {
      HANDLE h = CreateFileW(std::wstring(path_.begin(), path_.end()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             0, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        char sink[1 << 12];
        DWORD got = 0;
        while (ReadFile(h, sink, sizeof sink, &got, nullptr) && got > 0) {
        }
        CloseHandle(h);
      }
      writer_.join();
    }
#endif
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::thread writer_;
#ifdef _WIN32
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
#else
  int readEnd_ = -1;
#endif
};

#ifdef _WIN32
const StreamKind kStreamKinds[] = {StreamKind::NamedPipe};
#else
const StreamKind kStreamKinds[] = {StreamKind::Pipe, StreamKind::Fifo};
#endif

// ---- Runs ----

class CliFileList : public ScratchFolderTest {
 protected:
  int Run(const Args& args, const std::string& input = "") {
    out_.str("");
    err_.str("");
    std::istringstream in(input);
    return RunCli(args, out_, err_, false, {}, &in);
  }
  std::string Top() const { return dir_.u8string(); }
  std::string In(const std::string& relative) const {
    std::string path = Top();
    for (std::size_t start = 0; start <= relative.size();) {
      const std::size_t slash = std::min(relative.find('/', start), relative.size());
      path += kSep + relative.substr(start, slash - start);
      start = slash + 1;
    }
    return path;
  }
  // a.txt, b.csv, c.log, .hidden.txt, old/o.txt, sub/s.txt, sub/deep/d.TXT, sub/x.bak.txt
  void MakeTree() {
    for (const char* folder : {"old", "sub", "sub/deep"}) std::filesystem::create_directories(dir_ / folder);
    for (const char* name : {"a.txt", "b.csv", "c.log", ".hidden.txt", "old/o.txt", "sub/s.txt", "sub/deep/d.TXT",
                             "sub/x.bak.txt"})
      Put(name, "a\n");
#ifdef _WIN32
    const std::wstring hidden = (dir_ / ".hidden.txt").wstring();
    SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
#endif
  }
  // The paths of the lines the run printed, in order: those that begin
  // with start.
  std::vector<std::string> Listed(const std::string& start) const {
    std::vector<std::string> paths;
    std::istringstream lines(out_.str());
    for (std::string line; std::getline(lines, line);) {
      const std::size_t colon = line.rfind(": ");
      if (colon != std::string::npos && line.rfind(start, 0) == 0) paths.push_back(line.substr(0, colon));
    }
    return paths;
  }
  std::vector<std::string> Listed() const { return Listed(Top()); }
  std::ostringstream out_, err_;
};

struct WalkCase {
  const char* name;
  Args options;
  // The order counts, since whole vectors are compared: a folder's own files come before those of
  // its subfolders, which is why sub/deep/d.TXT can be appended last.
  std::vector<std::string> expected;  // relative to the top, in order
  bool deepToo;  // sub/deep/d.TXT follows where *.txt takes it (Windows)
};

// Each row replaces or narrows the default mask. With --include=.* only .hidden.txt is left,
// because the default *.txt no longer applies; with --exclude=*.bak.* the file sub/x.bak.txt drops
// out although *.txt takes it.
TEST_F(CliFileList, RecursiveWalksWithMasks) {
  MakeTree();
  const WalkCase cases[] = {
      {"default *.txt", {"-r"}, {"a.txt", "old/o.txt", "sub/s.txt", "sub/x.bak.txt"}, true},
      {"two masks", {"-r", "--include=*.txt;*.csv"}, {"a.txt", "b.csv", "old/o.txt", "sub/s.txt", "sub/x.bak.txt"},
       true},
      {"excluded folder and files", {"-r", "--exclude=old/", "--exclude=*.bak.*"}, {"a.txt", "sub/s.txt"}, true},
      {"hidden", {"-r", "--hidden", "--include=.*"}, {".hidden.txt"}, false},
      {"a mask without a slash excludes a folder too", {"-r", "--include=*", "--exclude=sub"},
       {"a.txt", "b.csv", "c.log", "old/o.txt"}, false},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Args args = c.options;
    // The dry run leaves the tree as MakeTree() made it, so all rows walk the same files.
    args.insert(args.end(), {"-n", "a", "b", Top()});
    EXPECT_EQ(Run(args), kExitDone) << err_.str();
    std::vector<std::string> expected;
    for (const std::string& relative : c.expected) expected.push_back(In(relative));
    if (c.deepToo && kNamesIgnoreCase) expected.push_back(In("sub/deep/d.TXT"));
    EXPECT_EQ(Listed(), expected) << out_.str();
  }
}

TEST_F(CliFileList, FolderWithoutRecursiveFailsAsBeforeAndFilesNamedAreNotWalkedAgain) {
  MakeTree();
  // Without -r the folder is handled like a file named on the line: opening it fails and the run
  // reports that, with the exit status of a failed file rather than of bad usage.
  EXPECT_EQ(Run({"-n", "a", "b", Top()}), kExitFileFailed);
  EXPECT_NE(err_.str().find(Top() + ": cannot be opened for reading"), std::string::npos) << err_.str();
  // sub/s.txt named first stays first and is not listed again by the walk.
  EXPECT_EQ(Run({"-rn", "a", "b", In("sub/s.txt"), In("sub")}), kExitDone) << err_.str();
  // The walk of sub would give s.txt first anyway; what this shows is that it appears once,
  // although it is both named and inside the walked folder.
  std::vector<std::string> expected = {In("sub/s.txt"), In("sub/x.bak.txt")};
  if (kNamesIgnoreCase) expected.push_back(In("sub/deep/d.TXT"));
  EXPECT_EQ(Listed(), expected);
}

TEST_F(CliFileList, RunRewritesTheWalkedFiles) {
  MakeTree();
  EXPECT_EQ(Run({"-rq", "a", "b", Top()}), kExitDone) << err_.str();
  // MakeTree() wrote "a\n", so the rewrite shows in two ways: the text is replaced and the LF
  // becomes CR LF. The same bytes tell below whether a file was left out.
  EXPECT_EQ(Bytes(In("sub/s.txt")), "b\r\n");
  EXPECT_EQ(Bytes(In("c.log")), "a\n") << "not taken by *.txt";
  EXPECT_EQ(Bytes(In("sub/deep/d.TXT")), kNamesIgnoreCase ? "b\r\n" : "a\n");
}

TEST_F(CliFileList, FilesFromListsInEveryForm) {
  const std::string a = Put("a.txt", "a\n"), b = Put("b b.txt", "a\n");
  const std::string listed[] = {a + "\n" + b + "\n", a + "\r\n" + b, "\xEF\xBB\xBF" + a + "\r\n\r\n" + b + "\r\n"};
  for (const std::string& list : listed) {
    Put("list", list);
    EXPECT_EQ(Run({"-n", "--files-from", In("list"), "a", "b"}), kExitDone) << err_.str();
    EXPECT_EQ(Listed(), (std::vector<std::string>{a, b}));
  }
  // NUL-separated from standard input, after a FILE named on the line,
  // which the list names again: it is run once.
  EXPECT_EQ(Run({"-n0", "--files-from=-", "a", "b", b}, b + std::string(1, '\0') + a + std::string(1, '\0')),
            kExitDone)
      << err_.str();
  EXPECT_EQ(Listed(), (std::vector<std::string>{b, a}));
  // An empty list runs over nothing.
  EXPECT_EQ(Run({"-n", "--files-from=-", "a", "b"}, ""), kExitDone);
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(Run({"-n", "--files-from", In("missing"), "a", "b"}), kExitUsage);
  EXPECT_NE(err_.str().find("cannot read the list of files"), std::string::npos) << err_.str();
}

TEST_F(CliFileList, FilesFromGivenTwiceReadsEachListInTurn) {
  const std::string a = Put("a.txt", "a\n"), b = Put("b.txt", "a\n"), c = Put("c.txt", "a\n");
  const std::string first = Put("first", a + "\n" + b + "\n"), second = Put("second", c + "\r\n" + a);
  EXPECT_EQ(Run({"-n", "--files-from", first, "a", "b", c, "--files-from=" + second}), kExitDone) << err_.str();
  EXPECT_EQ(Listed(), (std::vector<std::string>{c, a, b})) << "the named FILE, then each list in turn, each file once";
  // Standard input as one of them, where it stands.
  EXPECT_EQ(Run({"-n", "--files-from=-", "--files-from", first, "a", "b"}, c + "\n"), kExitDone) << err_.str();
  EXPECT_EQ(Listed(), (std::vector<std::string>{c, a, b}));
}

// A pipe, a FIFO (natively) or a named pipe (Windows) gives the list of
// files and the list of pairs as a file does, read once; --pairs=- reads
// the pairs from standard input.
TEST_F(CliFileList, ListsComeFromPipesAndStandardInput) {
  const std::string a = Put("a.txt", "a\n"), b = Put("b b.txt", "xa\n");
  for (const StreamKind kind : kStreamKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const OneTimeList files(kind, a + "\n" + b + "\n", Top(), "files"), pairs(kind, "a\tz\n", Top(), "pairs");
    EXPECT_EQ(Run({"-n", "--pairs", pairs.Path(), "--files-from=" + files.Path()}), kExitDone) << err_.str();
    EXPECT_EQ(Listed(), (std::vector<std::string>{a, b}));
    EXPECT_NE(out_.str().find("2 files: 2 would change"), std::string::npos) << out_.str();
  }
  EXPECT_EQ(Run({"--pairs=-", a}, "# from a pipe\na\tz\n"), kExitDone) << err_.str();
  EXPECT_EQ(Bytes(a), "z\r\n");
  const OneTimeList files(kStreamKinds[0], b, Top(), "more");
  EXPECT_EQ(Run({"-q", "--pairs", "-", "--files-from", files.Path()}, "x\ty\n"), kExitDone) << err_.str();
  EXPECT_EQ(Bytes(b), "ya\r\n");
}

// A list that cannot be read is named with the system's reason, and
// nothing is run.
TEST_F(CliFileList, AListThatCannotBeReadIsNamedWithTheSystemsReason) {
#ifdef _WIN32
  const int kNoSuchFile = ERROR_FILE_NOT_FOUND, kAFolder = ERROR_ACCESS_DENIED;
#else
  const int kNoSuchFile = ENOENT, kAFolder = EISDIR;
#endif
  const std::string a = Put("a.txt", "a\n"), missing = In("missing.txt");
  const struct {
    Args args;
    std::string line;
  } cases[] = {
      {{"--files-from", missing, "a", "b", a},
       missing + ": cannot read the list of files: " + fileio::ErrorText(kNoSuchFile)},
      {{"--files-from=" + Top(), "a", "b"}, Top() + ": cannot read the list of files: " + fileio::ErrorText(kAFolder)},
      {{"--pairs", missing, a}, missing + ": cannot read the list: " + fileio::ErrorText(kNoSuchFile)},
      {{"--pairs=" + Top(), a}, Top() + ": cannot read the list: " + fileio::ErrorText(kAFolder)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), kExitUsage);
    EXPECT_EQ(err_.str(), "solmina-cli: " + c.line + "; no file was touched\n");
    EXPECT_EQ(out_.str(), "");
  }
  EXPECT_EQ(Bytes(a), "a\n");
}

// One file under every name the system gives it, and a second file of the
// same bytes: whatever the names given, each file is rewritten once, under
// the first name met. The top folder and the hard link have names with a
// short form of their own on Windows.
TEST_F(CliFileList, AFileUnderSeveralNamesIsRewrittenOnce) {
  const std::string top = In("Tree folder");
  auto at = [&top](const std::string& relative) {
    std::string path = top + kSep + relative;
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(top.size()), path.end(), '/', kSep[0]);
    return path;
  };
  const std::string a = at("a.txt"), b = at("b.txt"), hard = at("hard link.txt"), link = at("sub/link.txt");
  std::filesystem::create_directories(std::filesystem::u8path(at("sub")));
  auto fill = [this] {  // the same files, links kept
    Put("Tree folder/a.txt", "old\r\n");
    Put("Tree folder/b.txt", "old\r\n");
  };
  fill();
  if (!othernames::MakeHardLink(a, hard) || !othernames::MakeSymbolicLink(a, link))
    GTEST_SKIP() << "this system makes no links";
  struct RemoveLink {
    const std::string& link;
    ~RemoveLink() { othernames::RemoveSymbolicLink(link); }
  } removeLink{link};
  struct Case {
    std::string name;
    Args options, files;
    std::string list;  // for --files-from
    std::vector<std::string> rewritten;  // in order, as reported
    bool bToo;  // b.txt among them
  };
  std::vector<Case> cases = {
      {"the folder walked", {"-r"}, {top}, "", {a, b}, true},
      {"the folder and ./ the folder", {"-r"}, {top, In("./Tree folder")}, "", {a, b}, true},
      {"a subfolder's .. and the folder", {"-r"}, {at("sub/.."), top}, "", {at("sub/../a.txt"), at("sub/../b.txt")},
       true},
      {"a.txt and ./a.txt", {}, {a, at("./a.txt")}, "", {a}, false},
      {"every name, no walk", {}, {hard, a, link, at("sub/../a.txt"), b}, "", {hard, b}, true},
      {"the link named, then its folder walked", {"-r"}, {link, top}, "", {link, b}, true},
      {"--files-from listing three names", {"--files-from"}, {}, a + "\n" + at("./a.txt") + "\n" + hard + "\n", {a},
       false},
      {"--files-from after a name", {"--files-from"}, {link}, a + "\n" + b + "\n", {link, b}, true},
  };
#ifdef _WIN32
  const std::string shortTop = othernames::ShortPath(top), shortHard = othernames::ShortPath(hard);
  ASSERT_NE(shortTop, top) << "no short form to test with";
  ASSERT_EQ(shortHard.rfind(shortTop + kSep, 0), 0u);
  ASSERT_NE(shortHard.substr(shortTop.size() + 1), "hard link.txt");
  const std::string shortA = shortTop + kSep + "a.txt", shortB = shortTop + kSep + "b.txt";
  const std::string otherTop = othernames::OtherCase(top);
  cases.push_back({"8.3 names", {}, {shortA, a, shortHard}, "", {shortA}, false});
  cases.push_back({"the folder by its 8.3 name and its own", {"-r"}, {shortTop, top}, "", {shortA, shortB}, true});
  cases.push_back({"another case", {}, {othernames::OtherCase(a), a, othernames::OtherCase(hard)}, "",
                   {othernames::OtherCase(a)}, false});
  cases.push_back({"the folder in another case", {"-r"}, {otherTop, top}, "",
                   {otherTop + kSep + "a.txt", otherTop + kSep + "b.txt"}, true});
  cases.push_back({"a wildcard matching two names of a file", {}, {at("*.txt")}, "", {a, b}, true});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill();
    Args args = c.options;
    if (!c.list.empty()) args.push_back(Put("list", c.list));
    args.insert(args.end(), {"old", "[old]"});
    args.insert(args.end(), c.files.begin(), c.files.end());
    EXPECT_EQ(Run(args), kExitDone) << err_.str();
    std::vector<std::string> reported = Listed("");
    reported.pop_back();  // the summary
    EXPECT_EQ(reported, c.rewritten) << out_.str();
    EXPECT_EQ(Bytes(a), "[old]\r\n");
    EXPECT_EQ(Bytes(b), c.bToo ? "[old]\r\n" : "old\r\n");
  }
  // Where the system cannot tell the file (it is missing), its path tells
  // it: named twice, it fails once.
  const std::string missing = at("missing.txt");
  EXPECT_EQ(Run({"-k", "old", "new", missing, missing}), kExitFileFailed);
  const std::string failures = err_.str();
  EXPECT_EQ(std::count(failures.begin(), failures.end(), '\n'), 1) << failures;
}

TEST_F(CliFileList, UnreadableFolderIsNamedAndTheRestRuns) {
  MakeTree();
  FaultyFileSystem files;
  files.RefuseListing(In("old"));
  FileListOptions options;
  options.recursive = true;
  std::ostringstream err;
  const GatheredFiles gathered = GatherFiles(options, {Top()}, files, err, nullptr);
  EXPECT_TRUE(gathered.ok);
  EXPECT_TRUE(gathered.incomplete);
  std::vector<std::string> expected = {In("a.txt"), In("sub/s.txt"), In("sub/x.bak.txt")};
  if (kNamesIgnoreCase) expected.push_back(In("sub/deep/d.TXT"));
  EXPECT_EQ(gathered.paths, expected);
  EXPECT_EQ(err.str(), "solmina-cli: " + In("old") + ": cannot read this folder: " +
                           fileio::ErrorText(FaultyFileSystem::kAccessDenied) + "; its files are left out\n");
}

TEST_F(CliFileList, StopDuringTheWalkRunsNothing) {
  MakeTree();
  int asked = 0;
  const std::function<bool()> stop = [&asked] { return ++asked >= 1; };
  out_.str("");
  std::istringstream in;
  EXPECT_EQ(RunCli({"-r", "a", "b", Top()}, out_, err_, false, CliStops{stop, nullptr, nullptr}, &in), kExitFileFailed);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(Bytes(In("a.txt")), "a\n");
}

// The line a stop leaves on stderr says whether a file was in hand: not
// during the walk, nor before the first file; after the first one, yes;
// and a dry run says it wrote nothing.
TEST_F(CliFileList, AStopSaysWhetherAFileWasInHand) {
  MakeTree();
  const std::string before = "solmina-cli: stopped by SIGTERM before any file was opened; no file was touched\n";
  const std::string after = "solmina-cli: stopped by SIGTERM after the file in hand; no file after it was touched\n";
  const std::string inADryRun = "solmina-cli: stopped by SIGTERM during a dry run; nothing was written\n";
  const std::function<bool()> always = [] { return true; };
  const std::function<bool()> afterAFile = [this] { return !out_.str().empty(); };
  const struct {
    const char* name;
    Args args;
    const std::function<bool()>& stop;
    int exitCode;  // the tool then dies of the signal
    std::string line;
    const char* aNow;  // what a.txt then holds
  } cases[] = {
      {"during the walk", {"-r", "a", "b", Top()}, always, kExitFileFailed, before, "a\n"},
      {"before the first file", {"a", "b", In("a.txt"), In("sub/s.txt")}, always, kExitFileFailed, before, "a\n"},
      {"in a dry run", {"-n", "a", "b", In("a.txt"), In("sub/s.txt")}, afterAFile, kExitDone, inADryRun, "a\n"},
      {"after the first file", {"a", "b", In("a.txt"), In("sub/s.txt")}, afterAFile, kExitDone, after, "b\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    out_.str("");
    err_.str("");
    std::istringstream in;
    const CliStops stops{c.stop, [] { return std::string("SIGTERM"); }, nullptr};
    EXPECT_EQ(RunCli(c.args, out_, err_, false, stops, &in), c.exitCode);
    EXPECT_EQ(err_.str(), c.line);
    EXPECT_EQ(Bytes(In("a.txt")), c.aNow);
    EXPECT_EQ(Bytes(In("sub/s.txt")), "a\n") << "no file after the stop";
  }
}

TEST_F(CliFileList, WildcardsExpandAsTheWindowsToolDoes) {
  MakeTree();
  FileListOptions options;
  std::ostringstream err;
  const std::string pattern = In("*.txt"), none = In("*.none");
  GatheredFiles gathered = GatherFiles(options, {pattern, none, In("su?")}, files_, err, nullptr, true);
  ASSERT_TRUE(gathered.ok);
  // .hidden.txt is hidden; the folder sub is taken only under -r; a pattern
  // matching nothing stays, for the run to name.
  EXPECT_EQ(gathered.paths, (std::vector<std::string>{In("a.txt"), none, In("su?")}));
  options.recursive = true;
  gathered = GatherFiles(options, {In("su?")}, files_, err, nullptr, true);
  std::vector<std::string> walked = {In("sub/s.txt"), In("sub/x.bak.txt")};
  if (kNamesIgnoreCase) walked.push_back(In("sub/deep/d.TXT"));
  EXPECT_EQ(gathered.paths, walked);
  // Without expansion (a POSIX shell's job) the pattern is a name.
  gathered = GatherFiles(FileListOptions(), {pattern}, files_, err, nullptr, false);
  EXPECT_EQ(gathered.paths, std::vector<std::string>{pattern});
}

}  // namespace
