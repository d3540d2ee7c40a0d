// The built solmina-cli run as its own process on scratch files: exit
// codes, a dry run that leaves every byte, characters Shift-JIS cannot hold
// refused with nothing touched, files that are not text skipped, Japanese
// in the arguments and in a path, a locale that cannot be loaded, backups.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tests/cli/DiffHeader.h"
#include "tests/common/RunTestSupport.h"
#include "tests/cli/ToolProcess.h"

namespace {

namespace fs = std::filesystem;

class CliEndToEnd : public ScratchFolderTest {
 protected:
  ToolResult Tool(const std::vector<std::string>& args, const char* locale = "C.UTF-8") {
    return RunTool(args, dir_.string(), locale);
  }
  // A file whose name is given in UTF-8, holding bytes.
  std::string PutUtf8Name(const std::string& utf8Name, const std::string& bytes) const {
    const fs::path path = dir_ / fs::u8path(utf8Name);
    std::ofstream(path, std::ios::binary) << bytes;
    return (dir_.u8string() + "/" + utf8Name);
  }
  std::string BytesOfUtf8Name(const std::string& utf8Name) const { return WholeFile(dir_ / fs::u8path(utf8Name)); }
};

TEST_F(CliEndToEnd, RewritesFilesAndExits0) {
  const std::string a = Put("a.txt", "xa\r\nay\n"), b = Put("b.txt", "none");
  const ToolResult r = Tool({"a", "b", a, b});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("a.txt: 2 replacements, changed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("b.txt: 0 replacements, unchanged"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 files: 1 changed, 1 unchanged"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Bytes(a), "xb\r\nby\r\n");
  EXPECT_EQ(Bytes(b), "none");
}

TEST_F(CliEndToEnd, BadUsageExits2) {
  const std::string a = Put("a.txt", "a\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"a", "b"}, {"-x", "a", "b", a}}) {
    const ToolResult r = Tool(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Bytes(a), "a\n");
}

TEST_F(CliEndToEnd, FailedFileExits1) {
  const std::string a = Put("a.txt", "a\r\n"), c = Put("c.txt", "a\r\n");
  const std::string missing = PathOf("missing.txt");
  const ToolResult stopped = Tool({"a", "z", a, missing, c});
  EXPECT_EQ(stopped.exitCode, 1);
  // The system's reason follows (on Windows its own message).
  const std::string named = "missing.txt: cannot be opened for reading: ";
  ASSERT_NE(stopped.err.find(named), std::string::npos) << stopped.err;
  EXPECT_GT(stopped.err.size(), stopped.err.find(named) + named.size() + 2) << stopped.err;
  EXPECT_EQ(Bytes(a), "z\r\n");
  EXPECT_EQ(Bytes(c), "a\r\n") << "the run stopped at the failed file";
  const ToolResult kept = Tool({"--keep-going", "a", "z", missing, c});
  EXPECT_EQ(kept.exitCode, 1);
  EXPECT_EQ(Bytes(c), "z\r\n");
}

// The tool on Windows expands a wildcard itself (cmd.exe leaves it); on
// POSIX the shell has done that, and a * that reaches the tool is a name.
// A pattern that matches nothing is named as a missing file is.
TEST_F(CliEndToEnd, WildcardsAndFoldersMakeTheList) {
  const std::string a = Put("a.txt", "a\r\n"), b = Put("b.txt", "a\r\n"), c = Put("c.csv", "a\r\n");
  fs::create_directories(dir_ / "sub" / "deep");
  const std::string d = Put("sub/deep/d.txt", "a\r\n");
  const std::string pattern = PathOf("?.txt"), none = PathOf("*.none");
  ToolResult r = Tool({"-k", "a", "z", pattern, none});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("*.none: cannot be opened for reading"), std::string::npos) << r.err;
#ifdef _WIN32
  EXPECT_EQ(Bytes(a), "z\r\n");
  EXPECT_EQ(Bytes(b), "z\r\n");
#else
  EXPECT_NE(r.err.find("?.txt: cannot be opened for reading"), std::string::npos) << r.err;
  EXPECT_EQ(Bytes(a), "a\r\n");
#endif
  EXPECT_EQ(Bytes(c), "a\r\n");
  // A folder under -r: its files and its subfolders' files, by the masks.
  r = Tool({"-r", "--include=*.csv;d.*", "a", "y", dir_.u8string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(c), "y\r\n");
  EXPECT_EQ(Bytes(d), "y\r\n");
}

// A --files-from list read by the tool: on Windows a line in UTF-8, or in
// code page 932 (as cmd's dir /b writes it on a Japanese system), names its
// file; on POSIX the bytes are the name.
TEST_F(CliEndToEnd, FilesFromListNamesEachFile) {
  const std::string hyou = PutUtf8Name("\xE8\xA1\xA8.txt", "a\r\n");     // 表.txt
  const std::string kana = PutUtf8Name("\xE3\x82\xBD.txt", "a\r\n");     // ソ.txt
  std::string list = hyou + "\r\n";
#ifdef _WIN32
  list += dir_.u8string() + "\\\x83\x5C.txt\r\n";  // ソ.txt in code page 932
  (void)kana;
#else
  list += kana + "\n";
#endif
  const std::string listPath = Put("list.txt", list);
  const ToolResult r = Tool({"--files-from=" + listPath, "a", "z"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(BytesOfUtf8Name("\xE8\xA1\xA8.txt"), "z\r\n");
  EXPECT_EQ(BytesOfUtf8Name("\xE3\x82\xBD.txt"), "z\r\n");
}

#ifndef _WIN32
// A list from a pipe, as a process substitution (<(find ...)) names it.
TEST_F(CliEndToEnd, AListFromAPipeIsReadAsAFileIs) {
  const std::string a = Put("a.txt", "a\n"), b = Put("b.txt", "xa\n");
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string list = a + "\n" + b + "\n";
  ASSERT_EQ(write(ends[1], list.data(), list.size()), static_cast<ssize_t>(list.size()));
  close(ends[1]);
  const ToolResult r = Tool({"--files-from=/dev/fd/" + std::to_string(ends[0]), "a", "z"});
  close(ends[0]);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(a), "z\r\n");
  EXPECT_EQ(Bytes(b), "xz\r\n");
}

// While the tool waits for its list (a FIFO whose writer never comes), a
// stop ends it at once, as it ends cat: nothing is in hand yet.
TEST_F(CliEndToEnd, AStopWhileWaitingForAListEndsTheToolAtOnce) {
  const std::string a = Put("a.txt", "a\n"), fifo = PathOf("list");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(126);
    signal(SIGINT, SIG_DFL);  // as a terminal's program gets it, whatever ran the tests (a background job ignores it)
    std::vector<char*> argv = {const_cast<char*>(SOLMINA_CLI_PATH), const_cast<char*>("--files-from"),
                               const_cast<char*>(fifo.c_str()), const_cast<char*>("a"), const_cast<char*>("b"),
                               nullptr};
    execv(SOLMINA_CLI_PATH, argv.data());
    _exit(127);
  }
  ASSERT_GT(child, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // waiting in the FIFO's open by now
  kill(child, SIGINT);
  int status = 0;
  bool ended = false;
  for (int waited = 0; waited < 1000 && !ended; ++waited) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {  // the writer comes after all, so that the tool ends
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(ended) << "still waiting for the list 10 s after the stop";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
  EXPECT_EQ(Bytes(a), "a\n");
}
#endif

TEST_F(CliEndToEnd, DryRunLeavesEveryByte) {
  const std::vector<std::string> contents = {"xa\nay", "a\r\x1A" "a", "lone\rcr\r\n", ""};
  std::vector<std::string> args = {"-n", "a", "bb"};
  for (std::size_t i = 0; i < contents.size(); ++i) args.push_back(Put("f" + std::to_string(i), contents[i]));
  const ToolResult r = Tool(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (std::size_t i = 0; i < contents.size(); ++i) EXPECT_EQ(Bytes(args[3 + i]), contents[i]);
  EXPECT_NE(r.out.find("f0: 2 replacements, would change"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("f2: 0 replacements, would change"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("f3: 0 replacements, unchanged"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dry run: nothing written"), std::string::npos) << r.out;
}

// With every file read as Shift-JIS, the pair must be Shift-JIS.
TEST_F(CliEndToEnd, CharacterOutsideShiftJisTouchesNothing) {
  const std::string a = Put("a.txt", "caf\n"), b = Put("b.txt", "x\n");
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  const Case cases[] = {
      {{"--encoding=sjis", "caf", "caf\xC3\xA9", a, b}, "REPLACEMENT holds U+00E9"},
      {{"\xF0\x9F\x98\x80", "--encoding=sjis", "x", a, b}, "SEARCH holds U+1F600"},
      {{"\xC2\xA5", "\\\\", a, b, "--encoding=sjis"}, "SEARCH holds U+00A5"},
  };
  for (const Case& c : cases) {
    const ToolResult r = Tool(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.named;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no file was touched"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Bytes(a), "caf\n");
  EXPECT_EQ(Bytes(b), "x\n");
}

// The tool keeps line ends and dates when asked, and names each encoding
// other than Shift-JIS.
TEST_F(CliEndToEnd, KeepsLineEndsAndDatesWhenAsked) {
  const std::string mixed = "a\r\nb\nc\ra\x1A" "a";
  const std::string s = Put("s.txt", mixed), u = Put("u.txt", "\xEF\xBB\xBF" "a\nb\r\n");
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const std::string& path : {s, u}) std::filesystem::last_write_time(std::filesystem::u8path(path), old);
  // As the file system stored it (Windows counts 100-nanosecond steps).
  const auto stored = std::filesystem::last_write_time(std::filesystem::u8path(s));
  const ToolResult r = Tool({"--keep-line-ends", "--keep-mtime", "a", "x\\n", s, u});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(s), "x\r\n\r\nb\nc\rx\r\n\x1A" "a");
  EXPECT_EQ(Bytes(u), "\xEF\xBB\xBF" "x\n\nb\r\n");
  for (const std::string& path : {s, u})
    EXPECT_TRUE(std::filesystem::last_write_time(std::filesystem::u8path(path)) == stored) << path;
  EXPECT_NE(r.out.find(u + ": 1 replacement, changed (UTF-8 (BOM))"), std::string::npos) << r.out;
}

TEST_F(CliEndToEnd, FileHoldingNulIsSkipped) {
  const std::string binary(std::string("a\0b\r\na", 6));
  const std::string bin = Put("bin.dat", binary), text = Put("t.txt", "a\r\n");
  const ToolResult r = Tool({"a", "b", bin, text});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("bin.dat: skipped, not a text file"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 skipped"), std::string::npos) << r.out;
  EXPECT_EQ(Bytes(bin), binary);
  EXPECT_EQ(Bytes(text), "b\r\n");
}

// 表 is 0x95 0x5C in Shift-JIS: its second byte is a backslash.
TEST_F(CliEndToEnd, JapaneseSearchAndPath) {
  const std::string path = PutUtf8Name("\xE8\xA1\xA8.txt", "\x95\x5C\x8E\xA6 \\\r\n");
  const ToolResult r = Tool({"\xE8\xA1\xA8", "\xEF\xBD\xB1", path});  // 表 -> ｱ
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(BytesOfUtf8Name("\xE8\xA1\xA8.txt"), "\xB1\x8E\xA6 \\\r\n");
  const ToolResult backslash = Tool({"\\\\", "/", path});
  EXPECT_EQ(backslash.exitCode, 0) << backslash.err;
  EXPECT_EQ(BytesOfUtf8Name("\xE8\xA1\xA8.txt"), "\xB1\x8E\xA6 /\r\n") << "only the real backslash";
}

// Half-width katakana is one byte: after ｱ the 0x5C of 表 is still its second
// byte, and a letter after ｱ is a character of its own.
TEST_F(CliEndToEnd, HalfWidthKatakanaIsOneCharacter) {
  const std::string path = Put("kana.txt", "\xB1\x95\x5C\\\r\n\xB1" "a\r\n");
  const ToolResult backslash = Tool({"\\\\", "/", path});
  EXPECT_EQ(backslash.exitCode, 0) << backslash.err;
  EXPECT_EQ(Bytes(path), "\xB1\x95\x5C/\r\n\xB1" "a\r\n");
  const ToolResult letter = Tool({"a", "b", path});
  EXPECT_EQ(letter.exitCode, 0) << letter.err;
  EXPECT_EQ(Bytes(path), "\xB1\x95\x5C/\r\n\xB1" "b\r\n");
}

// --backup: the changed files' bytes as they were, beside them; none for a
// file that keeps its bytes, none in a dry run.
TEST_F(CliEndToEnd, BackupHoldsTheOriginalBytesOfEachChangedFile) {
  const std::string changed = Put("changed.txt", "xa\nay\r\n\x1A" "cut"),
                    normalised = Put("lone.txt", "lone\rcr\r\n"), same = Put("same.txt", "zz\r\n");
  const ToolResult dry = Tool({"-n", "--backup=.orig", "a", "b", changed, normalised, same});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_FALSE(fs::exists(changed + ".orig")) << "a dry run writes no backup";

  const ToolResult r = Tool({"-b", ".orig", "a", "b", changed, normalised, same});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(changed), "xb\r\nby\r\n");
  EXPECT_EQ(Bytes(changed + ".orig"), "xa\nay\r\n\x1A" "cut");
  EXPECT_EQ(Bytes(normalised + ".orig"), "lone\rcr\r\n");
  EXPECT_FALSE(fs::exists(same + ".orig"));
}

// A backup that cannot be written (a folder in its place) leaves its file
// as it was; with -k the run goes on, and the tool exits 1.
TEST_F(CliEndToEnd, AFailedBackupLeavesTheFileAndKeepGoingGoesOn) {
  const std::string blocked = Put("blocked.txt", "a\r\n"), next = Put("next.txt", "a\r\n");
  fs::create_directory(blocked + "~");
  const ToolResult r = Tool({"-kb~", "a", "b", blocked, next});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("blocked.txt: its backup cannot be written: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("; left as it was"), std::string::npos) << r.err;
  EXPECT_EQ(Bytes(blocked), "a\r\n");
  EXPECT_EQ(Bytes(next), "b\r\n");
  EXPECT_EQ(Bytes(next + "~"), "a\r\n");
}

#ifndef _WIN32
// A private file's backup is as private as the file, whatever mode the
// umask gives a new file, as `sed -i.bak` keeps it.
TEST_F(CliEndToEnd, APrivateFilesBackupIsPrivate) {
  const std::string path = Put("p.txt", "old\n");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  const mode_t mask = umask(022);
  const ToolResult r = Tool({"-b", ".bak", "old", "new", path});
  umask(mask);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  struct stat st;
  ASSERT_EQ(stat((path + ".bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(Bytes(path + ".bak"), "old\n");
}
#endif

// --pairs: a UTF-8 list swaps two words and replaces a third in one pass
// (the swap no run of single pairs can make); -n and --diff write nothing,
// -b saves the original, -v counts each pair. A bad list names its line and
// touches nothing.
TEST_F(CliEndToEnd, PairsFromAListFile) {
  // 表 <-> 裏 and ｱ -> ア, in UTF-8 with its mark; the file in Shift-JIS.
  const std::string list = Put("pairs.txt", "\xEF\xBB\xBF# swap\r\n\xE8\xA1\xA8\t\xE8\xA3\x8F\r\n"
                                            "\xE8\xA3\x8F\t\xE8\xA1\xA8\r\n\xEF\xBD\xB1\t\xE3\x82\xA2\r\n");
  const std::string before = "\x95\x5C\x82\xC6\x97\xA0\r\n\xB1\x95\x5C\r\n";
  const std::string after = "\x97\xA0\x82\xC6\x95\x5C\r\n\x83\x41\x97\xA0\r\n";
  const std::string path = Put("f.txt", before);

  const ToolResult dry = Tool({"-n", "-v", "--pairs=" + list, path});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(Bytes(path), before);
  std::string out = dry.out;  // text-mode output on Windows: CR LF line ends
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  EXPECT_NE(out.find("4 replacements"), std::string::npos) << out;
  EXPECT_NE(out.find("pair 1: "), std::string::npos) << out;
  EXPECT_NE(out.find(": 2 replacements\n"), std::string::npos) << out;  // 表
  EXPECT_NE(out.find(": 1 replacement\n"), std::string::npos) << out;   // 裏, ｱ

  const ToolResult diff = Tool({"--diff", "--pairs", list, path});
  EXPECT_EQ(diff.exitCode, 0) << diff.err;
  EXPECT_EQ(Bytes(path), before);
  EXPECT_NE(diff.out.find("@@ -1,2 +1,2 @@"), std::string::npos) << diff.out;

  const ToolResult r = Tool({"-b", ".orig", "--pairs=" + list, path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(path), after);
  EXPECT_EQ(Bytes(path + ".orig"), before);

  const std::string bad = Put("bad.txt", "a\tb\n# c\na\tc\n");
  const ToolResult refused = Tool({"--pairs=" + bad, path});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("line 3: the same search as line 1"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("no file was touched"), std::string::npos) << refused.err;
  EXPECT_EQ(Bytes(path), after);
}

// --pairs with a UTF-8 list holding characters Shift-JIS lacks (𠮷, an
// emoji) beside ones it holds (① -> Ⅱ): the UTF-8 and UTF-16 files take
// every pair; in a Shift-JIS file the pair whose search it cannot hold
// (𠮷) is left out, as it can never match there, and the others apply; a
// Shift-JIS file where a pair whose replacement it cannot hold (zz -> the
// emoji) matches is left as it is and named. -v shows the pairs. With every
// file read as Shift-JIS the list is refused by its line, as SEARCH is, and
// nothing is touched.
TEST_F(CliEndToEnd, PairsBeyondShiftJisFromAListFile) {
  const std::string yoshi = "\xF0\xA0\xAE\xB7", smile = "\xF0\x9F\x98\x80";
  const std::string circled1 = "\xE2\x91\xA0", roman2 = "\xE2\x85\xA1";
  const std::string list = Put("wide.txt", "# beyond Shift-JIS\n" + yoshi + "\t" + smile + "\\n\n" + circled1 + "\t" +
                                               roman2 + "\nab\tx\nzz\t" + smile + "\n");
  const std::string utf8 = Put("u.txt", "ab " + yoshi + circled1 + "\r\n");
  // The same text in UTF-16LE: 𠮷 is the surrogates D842 DFB7, ① 2460.
  const std::string utf16 = Put("w.txt", std::string("\xFF\xFE" "a\0b\0 \0\x42\xD8\xB7\xDF\x60\x24\r\0\n\0", 18));
  const std::string sjis = Put("s.txt", "ab \x87\x40\r\n");
  const std::string sjisWithZz = Put("t.txt", "zz ab \x87\x40\r\n");

  const ToolResult r = Tool({"-v", "--pairs=" + list, utf8, utf16, sjis, sjisWithZz});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(utf8), "x " + smile + "\r\n" + roman2 + "\r\n");
  EXPECT_EQ(Bytes(utf16), std::string("\xFF\xFE" "x\0 \0\x3D\xD8\x00\xDE\r\0\n\0\x61\x21\r\0\n\0", 20));
  EXPECT_EQ(Bytes(sjis), "x \x87\x55\r\n");  // Ⅱ is 8755 in code page 932
  EXPECT_EQ(Bytes(sjisWithZz), "zz ab \x87\x40\r\n");
  std::string out = r.out;  // text-mode output on Windows: CR LF line ends
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  EXPECT_NE(out.find("s.txt: 2 replacements, changed"), std::string::npos) << out;
  EXPECT_NE(out.find("t.txt: skipped, a Shift-JIS file cannot hold U+1F600"), std::string::npos) << out;
  EXPECT_NE(out.find("4 files: 3 changed, 0 unchanged, 1 skipped, 0 failed; 8 replacements"), std::string::npos)
      << out;
  EXPECT_NE(out.find("pair 1: "), std::string::npos) << out;
  EXPECT_NE(out.find("\\n: 2 replacements\n"), std::string::npos) << out;  // the escape of the LF shown

  const std::string before = Bytes(utf8), sjisBefore = Bytes(sjisWithZz);
  const ToolResult refused = Tool({"--encoding=sjis", "--pairs=" + list, utf8, sjisWithZz});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("line 2: holds U+20BB7, which Shift-JIS cannot hold"), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("no file was touched"), std::string::npos) << refused.err;
  EXPECT_EQ(Bytes(utf8), before);
  EXPECT_EQ(Bytes(sjisWithZz), sjisBefore);
}

// A Japanese suffix (.元) names the backup in Shift-JIS on Windows, as
// paths are, and as the locale's bytes on POSIX.
TEST_F(CliEndToEnd, JapaneseBackupSuffix) {
  const std::string path = PutUtf8Name("j.txt", "a\r\n");
  const ToolResult r = Tool({"--backup=.\xE5\x85\x83", "a", "b", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(BytesOfUtf8Name("j.txt.\xE5\x85\x83"), "a\r\n");
}

// --diff in the terminal's character set: UTF-8 in C.UTF-8, code page 932
// under Wine (the ANSI code page, output going to a file); a lead byte cut
// by the line's end does not convert and shows as \x82. The warning names
// the file that looks like UTF-8. Nothing is written.
TEST_F(CliEndToEnd, DiffIsInTheTerminalsCharacterSet) {
  // 一, 置換前, then abc and a lone lead byte.
  const std::string bytes = "\x88\xEA\r\n\x92\x75\x8A\xB7\x91\x4F\r\nabc\x82\r\n";
  const std::string path = Put("j.txt", bytes), utf8 = Put("u.txt", "\xEF\xBB\xBF\r\n");
  const ToolResult r =
      Tool({"--diff", "--encoding=sjis", "\xE5\x89\x8D", "\xE5\xBE\x8C", path, utf8});  // 前 -> 後
  EXPECT_EQ(r.exitCode, 0) << r.err;
#ifdef _WIN32
  const std::string lines = " \x88\xEA\n-\x92\x75\x8A\xB7\x91\x4F\n+\x92\x75\x8A\xB7\x8C\xE3\n";
  std::string out = r.out, err = r.err;  // text-mode output: CR LF line ends
  for (std::string* s : {&out, &err}) s->erase(std::remove(s->begin(), s->end(), '\r'), s->end());
#else
  const std::string lines = " \xE4\xB8\x80\n-\xE7\xBD\xAE\xE6\x8F\x9B\xE5\x89\x8D\n"
                            "+\xE7\xBD\xAE\xE6\x8F\x9B\xE5\xBE\x8C\n";
  const std::string out = r.out, err = r.err;
#endif
  EXPECT_EQ(out, "--- " + HeaderName("a/" + path) + "\t\n+++ " + HeaderName("b/" + path) +
                     "\t\n@@ -1,3 +1,3 @@\n" + lines + " abc\\x82\n" +
                     "2 files: 1 would change, 1 unchanged, 0 skipped, 0 failed; 1 replacement "
                     "(dry run: nothing written)\n");
  EXPECT_EQ(err, utf8 + ": warning: looks like UTF-8, not Shift-JIS\n");
  EXPECT_EQ(Bytes(path), bytes);
}

#ifdef _WIN32
// Whatever the ANSI code page (932, or 1252 in the entry that runs this
// with SOLMINA_EXPECT_ACP=1252): every name reaches exactly its file, also
// those code page 932 cannot hold, one in a path of 300 characters, one in
// the \\?\ form, and short (8.3) and other-case forms of a name; a file
// never named (±.txt, 0xB1 in code page 1252, as ｱ is in 932) is untouched.
TEST_F(CliEndToEnd, EveryNameReachesExactlyItsFileInAnyCodePage) {
  if (const char* expected = std::getenv("SOLMINA_EXPECT_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected))) << "the entry's code page";
  }
  const std::vector<std::string> names = {
      "caf\xC3\xA9.txt",                                       // café
      "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4.txt",                // 한국어
      "\xF0\xA0\xAE\xB7\xE9\x87\x8E\xE5\xAE\xB6.txt",            // 𠮷野家
      "\xEF\xBD\xB1.txt",                                      // ｱ
      "\xE8\xAD\xB0\xE4\xBA\x8B\xE9\x8C\xB2.txt",                // 議事録
  };
  std::vector<std::string> args = {"old", "new"};
  for (const std::string& name : names) args.push_back(PutUtf8Name(name, "old\n"));
  const std::string untouched = PutUtf8Name("\xC2\xB1.txt", "old\n");  // ±
  // 300 characters: a folder of 200 and a name of 100 under the scratch folder.
  const std::wstring deepFolder = L"\\\\?\\" + dir_.wstring() + L"\\" + std::wstring(200, L'd');
  ASSERT_TRUE(CreateDirectoryW(deepFolder.c_str(), nullptr));
  const std::string deep = dir_.u8string() + "\\" + std::string(200, 'd') + "\\" +
                           std::string(96, 'n') + ".txt";
  ASSERT_GE(deep.size(), 300u);
  HANDLE h = CreateFileW((deepFolder + L"\\" + std::wstring(96, L'n') + L".txt").c_str(), GENERIC_WRITE,
                         0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, "old\n", 4, &written, nullptr);
  CloseHandle(h);
  args.push_back(deep);
  const std::string prefixed = PutUtf8Name("prefixed.txt", "old\n");
  args.push_back("\\\\?\\" + dir_.u8string() + "\\prefixed.txt");
  const std::string upper = PutUtf8Name("upper.txt", "old\n");
  args.push_back(dir_.u8string() + "\\UPPER.TXT");

  const ToolResult r = Tool(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("8 files: 8 changed"), std::string::npos) << r.out;
  for (const std::string& name : names) EXPECT_EQ(BytesOfUtf8Name(name), "new\r\n") << name;
  EXPECT_EQ(BytesOfUtf8Name("prefixed.txt"), "new\r\n");
  EXPECT_EQ(BytesOfUtf8Name("upper.txt"), "new\r\n");
  EXPECT_EQ(BytesOfUtf8Name("\xC2\xB1.txt"), "old\n") << "a file never named";
  h = CreateFileW((deepFolder + L"\\" + std::wstring(96, L'n') + L".txt").c_str(), GENERIC_READ, 0,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char bytes[16] = {};
  DWORD got = 0;
  ReadFile(h, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(h);
  EXPECT_EQ(std::string(bytes, got), "new\r\n") << "the 300-character path";
  DeleteFileW((deepFolder + L"\\" + std::wstring(96, L'n') + L".txt").c_str());
  RemoveDirectoryW(deepFolder.c_str());

  // The short form of a name code page 932 cannot hold reaches it too.
  const std::wstring cafe = dir_.wstring() + L"\\caf\u00E9.txt";
  wchar_t shortName[MAX_PATH] = {};
  ASSERT_GT(GetShortPathNameW(cafe.c_str(), shortName, MAX_PATH), 0u);
  char shortUtf8[4 * MAX_PATH] = {};
  WideCharToMultiByte(CP_UTF8, 0, shortName, -1, shortUtf8, sizeof shortUtf8, nullptr, nullptr);
  const ToolResult again = Tool({"new", "newer", shortUtf8});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(BytesOfUtf8Name("caf\xC3\xA9.txt"), "newer\r\n") << shortUtf8;
}

// A name that is no Unicode (a lone surrogate: NTFS allows it) is kept as
// it is and reaches its file; SEARCH with one is refused as not Unicode.
TEST_F(CliEndToEnd, ANameWithALoneSurrogateReachesItsFile) {
  const std::wstring name = dir_.wstring() + L"\\x" + wchar_t(0xD800) + L".txt";
  HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) GTEST_SKIP() << "this file system refuses a lone surrogate";
  DWORD written = 0;
  WriteFile(h, "old\n", 4, &written, nullptr);
  CloseHandle(h);
  const std::string path = dir_.u8string() + "\\x\xED\xA0\x80.txt";  // the path form
  const ToolResult r = Tool({"old", "new", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  h = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char bytes[16] = {};
  DWORD got = 0;
  ReadFile(h, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(h);
  EXPECT_EQ(std::string(bytes, got), "new\r\n");
}
#else
// A Shift-JIS file of Japanese lines: --diff in ja_JP.UTF-8 prints what
// diff -u prints for the file's text and the text a real run then writes,
// both decoded to UTF-8 with iconv (diff in the C locale, which writes
// its "No newline" line untranslated).
TEST_F(CliEndToEnd, DiffInAJapaneseLocaleIsDiffUOfTheDecodedTexts) {
  const std::string dir = dir_.string();
  std::ofstream(dir + "/fixture.utf8", std::ios::binary)
      << "一行目\r\n置換前の行\r\n三行目\r\n四\r\n五\r\n六\r\n七\r\n八\r\n九\r\n十\r\n"
         "十一\r\n置換前\r\n最後の行は置換前、改行なし";
  const auto shell = [&dir](const std::string& command) {
    return std::system(("cd '" + dir + "' && " + command).c_str());
  };
  ASSERT_EQ(shell("iconv -f UTF-8 -t CP932 fixture.utf8 > before.txt && cp before.txt after.txt"), 0);
  const std::string before = PathOf("before.txt");
  const std::string original = Bytes(before);

  const ToolResult diff = Tool({"--diff", "-q", "置換前", "置換後", before}, "ja_JP.UTF-8");
  ASSERT_EQ(diff.exitCode, 0) << diff.err;
  EXPECT_EQ(Bytes(before), original) << "--diff writes nothing";
  const ToolResult run = Tool({"-q", "置換前", "置換後", PathOf("after.txt")}, "ja_JP.UTF-8");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(shell("iconv -f CP932 -t UTF-8 before.txt | tr -d '\\r' > old.utf8 && "
                  "iconv -f CP932 -t UTF-8 after.txt | tr -d '\\r' > new.utf8 && "
                  "{ tab=$(printf '\\t'); LC_ALL=C diff -u --label \"a/" + before +
                  "$tab\" --label \"b/" + before + "$tab\" old.utf8 new.utf8 > expected.diff;"
                  " test $? -eq 1; }"),
            0);
  const std::string expected = Bytes(PathOf("expected.diff"));
  EXPECT_NE(expected.find("置換後の行"), std::string::npos) << "the fixture changes";
  EXPECT_EQ(diff.out, expected);
}

// --diff -q over files whose names hold a space, a tab, a quote and a
// backslash, applied with patch -p1 to copies of their text (LF line ends),
// gives the text that a real run writes.
TEST_F(CliEndToEnd, PatchAppliesTheDiffToNamesThatNeedQuoting) {
  if (std::system("patch --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no patch here";
  const std::vector<std::string> names = {"my file.txt", "tab\tname.txt", "q\"uote.txt",
                                          "back\\slash.txt", "plain.txt"};
  fs::create_directories(dir_ / "b");
  std::string quotedNames;
  for (const std::string& name : names) {
    Put(name, "one old\r\ntwo\r\n");
    Put("b/" + name, "one old\ntwo\n");
    quotedNames += " '" + name + "'";
  }
  const std::string dir = dir_.string();
  ASSERT_EQ(std::system(("cd '" + dir + "' && '" SOLMINA_CLI_PATH "' --diff -q old new" + quotedNames +
                         " > p.diff && cd b && patch -s -p1 < ../p.diff")
                            .c_str()),
            0)
      << Bytes(PathOf("p.diff"));
  for (const std::string& name : names) {
    EXPECT_EQ(Bytes(PathOf(name)), "one old\r\ntwo\r\n") << "--diff wrote " << name;
    EXPECT_EQ(Bytes(PathOf("b/" + name)), "one new\ntwo\n") << name;
  }
}

// Standard output that takes nothing (a full disk): exit 2 with the
// system's reason on standard error, for the help as for a diff or a run.
// The tool runs in the C locale, where the reason is the words strerror
// gives this test (in a Japanese locale the C library words it in Japanese).
TEST_F(CliEndToEnd, OutputThatCannotBeWrittenExits2) {
  Put("a.txt", "old\r\n");
  for (const char* args : {"--help", "--diff -q old new a.txt", "old new a.txt"}) {
    const int status = std::system(("cd '" + dir_.string() + "' && LC_ALL=C '" SOLMINA_CLI_PATH "' " + args +
                                    " > /dev/full 2> err.txt").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << args;
    EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    EXPECT_EQ(Bytes(PathOf("err.txt")), "solmina-cli: cannot write to standard output: " +
                                            std::string(std::strerror(ENOSPC)) + "\n")
        << args;
  }
  EXPECT_EQ(Bytes(PathOf("a.txt")), "new\r\n") << "the run itself went through";
  // A standard error that takes nothing: exit 2 as well (not 1 for the
  // missing file it could not name).
  const int status = std::system(("cd '" + dir_.string() + "' && '" SOLMINA_CLI_PATH
                                  "' -q old new missing.txt 2> /dev/full").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// Each failure names the system's reason.
TEST_F(CliEndToEnd, FailuresNameTheSystemsReason) {
  ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");
  const struct {
    std::string path, reason;
  } cases[] = {
      {PathOf("missing.txt"), std::strerror(ENOENT)},
      {PathOf("folder"), std::strerror(EISDIR)},
      {PathOf("fifo"), "not a regular file"},
      {"/dev/null", "not a regular file"},
  };
  for (const auto& c : cases) {
    const ToolResult r = Tool({"a", "b", c.path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "solmina-cli: " + c.path + ": cannot be opened for reading: " + c.reason + "\n");
  }
}

TEST_F(CliEndToEnd, CLocalePassesBytes) {
  const std::string a = Put("a.txt", "\x95\x5C\r\n");
  const ToolResult r = Tool({"\x95\x5C", "\xB1", a}, "C");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(a), "\xB1\r\n");
}

// A locale the environment names but the machine cannot load leaves the
// arguments' character set unknown: the tool refuses before any file is
// touched, unless the character set asked for is C's (LC_CTYPE=C, or no
// variable at all), whose bytes pass unchanged.
TEST_F(CliEndToEnd, UnloadableLocaleIsRefusedUnlessCIsAskedFor) {
  const char* const missing = "xx_XX.UTF-8";
  if (newlocale(LC_ALL_MASK, missing, nullptr)) GTEST_SKIP() << missing << " exists here";
  struct Case {
    LocaleVariables locale;
    bool refused;
  };
  const Case cases[] = {
      {{nullptr, nullptr, missing}, true},     // LANG alone
      {{missing, nullptr, nullptr}, true},     // LC_ALL
      {{nullptr, missing, "C.UTF-8"}, true},   // LC_CTYPE before LANG
      {{nullptr, "C", missing}, false},        // C's character set, other parts unloadable
      {{nullptr, "POSIX", missing}, false},
      {{nullptr, nullptr, nullptr}, false},    // nothing set: C
  };
  for (const Case& c : cases) {
    const std::string a = Put("a.txt", "a\n");
    // 表 in UTF-8: in C's character set its bytes pass unchanged.
    const ToolResult r = RunTool({"a", "\xE8\xA1\xA8", a}, dir_.string(), c.locale);
    const std::string which = std::string("LC_ALL=") + (c.locale.lcAll ? c.locale.lcAll : "-") +
                              " LC_CTYPE=" + (c.locale.lcCtype ? c.locale.lcCtype : "-") +
                              " LANG=" + (c.locale.lang ? c.locale.lang : "-");
    if (c.refused) {
      EXPECT_EQ(r.exitCode, 2) << which;
      EXPECT_NE(r.err.find(std::string("locale ") + missing), std::string::npos) << which << ": " << r.err;
      EXPECT_NE(r.err.find("no file was touched"), std::string::npos) << which << ": " << r.err;
      EXPECT_EQ(r.out, "") << which;
      EXPECT_EQ(Bytes(a), "a\n") << which;
    } else {
      EXPECT_EQ(r.exitCode, 0) << which << ": " << r.err;
      EXPECT_EQ(Bytes(a), "\xE8\xA1\xA8\r\n") << which;
    }
  }
}
#endif

}  // namespace

namespace {

// -E: a pattern and its groups over files of each encoding, a list in
// this mode (its fields as written), and a file the pattern is too costly
// for named and left; a bad pattern or a missing group refused with exit 2
// before any file is touched, naming where it stands.
TEST_F(CliEndToEnd, RegularExpressionsOnEveryFileAndTheirFaults) {
  const std::string sjis = Put("s.txt", "\x95\x5C 2026/01/04\r\n"), utf8 = Put("u.txt", "日付 2025/12/31\r\n");
  const std::string costly = Put("c.txt", std::string(200000, 'a') + "b\r\n");
  ToolResult r = Tool({"-E", "(\\d{4})/(\\d{2})/(\\d{2})", "$1-$2-$3", sjis, utf8});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(sjis), "\x95\x5C 2026-01-04\r\n");
  EXPECT_EQ(Bytes(utf8), "日付 2025-12-31\r\n");

  const std::string list = Put("l.txt", "# swap the numbers\n(\\d+)-(\\d+)\t$2-$1\n^\\x{65E5}\\S+\t[$0]\n");
  r = Tool({"-E", "-v", "--pairs=" + list, utf8});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(utf8), "[日付] 12-2025-31\r\n");
  std::string out = r.out;
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  EXPECT_NE(out.find("pair 1: (\\d+)-(\\d+) -> $2-$1: 1 replacement\n"), std::string::npos) << out;
  EXPECT_NE(out.find("pair 2: ^\\x{65E5}\\S+ -> [$0]: 1 replacement\n"), std::string::npos) << out;

  r = Tool({"--regex", "(a+)+$", "x", costly, sjis});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  out = r.out;
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  EXPECT_NE(out.find("c.txt: skipped, the pattern is too costly for this file; left as it was"), std::string::npos)
      << out;
  EXPECT_NE(out.find("2 files: 0 changed, 1 unchanged, 1 skipped"), std::string::npos) << out;
  EXPECT_EQ(Bytes(costly), std::string(200000, 'a') + "b\r\n");

  const std::string before = Bytes(sjis);
  const struct {
    std::vector<std::string> args;
    const char* message;
  } refused[] = {
      {{"-E", "(a", "x", sjis}, "SEARCH: not a valid regular expression: "},
      {{"-E", "(a)", "$2", sjis}, "REPLACEMENT: the replacement names group 2, which its pattern does not have"},
      {{"-E", "--pairs=" + Put("bad.txt", "a\tb\n\n[c\td\n"), sjis}, "line 3: not a valid regular expression: "},
  };
  for (const auto& c : refused) {
    r = Tool(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no file was touched"), std::string::npos) << r.err;
    EXPECT_EQ(Bytes(sjis), before) << c.message;
  }
}

}  // namespace
