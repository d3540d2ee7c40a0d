// The tree mode's helper (bench/tree.sh).
//   bench-tree make DIR: 100,000 files of 1 KB in 1,000 folders (DIR/d00/
//     s00 .. d09/s99, each holding 0000.txt .. 0099.txt), Shift-JIS-like
//     CR LF text with the word tanuki on every other line; DIR must not exist.
//   bench-tree walk DIR: the folder walk of solmina-cli -r DIR (*.txt, with
//     subfolders; one folder and nothing else listed, so nothing to check
//     against), each path found written on a line, as find writes them:
//     the walk timed against find DIR -name '*.txt'. The Windows build
//     has only walk, and prints "files N seconds S" instead, S the walk's
//     own time inside the process (Wine's start-up and the writing of
//     100,000 lines through it left out), to pair with the window's adding
//     of DIR (WindowFolderAdd.cpp) under Wine.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "filelist/FolderWalk.h"

namespace {

#ifndef _WIN32
constexpr int kTop = 10, kSub = 100, kFiles = 100;

int Make(const std::string& top) {
  // 1 KB: lines of ASCII and two-byte characters (0x95 0x5C: 表, a second
  // byte 0x5C), the word on every other one.
  std::string text;
  for (int line = 0; text.size() < 1024; ++line)
    text += line % 2 ? "a line with \x95\x5C and tanuki in it\r\n" : "\x83\x5C\x83\x74\x83\x67 plain words here\r\n";
  text.resize(1024);
  if (mkdir(top.c_str(), 0777) != 0) return std::perror(top.c_str()), 1;
  char name[64];
  for (int d = 0; d < kTop; ++d) {
    std::snprintf(name, sizeof name, "/d%02d", d);
    const std::string top2 = top + name;
    if (mkdir(top2.c_str(), 0777) != 0) return std::perror(top2.c_str()), 1;
    for (int s = 0; s < kSub; ++s) {
      std::snprintf(name, sizeof name, "/s%02d", s);
      const std::string folder = top2 + name;
      if (mkdir(folder.c_str(), 0777) != 0) return std::perror(folder.c_str()), 1;
      for (int f = 0; f < kFiles; ++f) {
        std::snprintf(name, sizeof name, "/%04d.txt", f);
        std::FILE* file = std::fopen((folder + name).c_str(), "wb");
        if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0)
          return std::perror((folder + name).c_str()), 1;
      }
    }
  }
  return 0;
}
#endif

int Walk(const std::string& top) {
  FolderWalkOptions options;
  options.includeMasks = {"*.txt"};
  options.subfolders = true;
  ListedFiles listed = ListedFiles::ForOneWalk(fileio::SystemFileSystem());  // as solmina-cli -r with one folder
  std::vector<std::string> found;
  FolderWalkSink sink;
#ifdef _WIN32
  const auto start = std::chrono::steady_clock::now();
#endif
  const FolderWalkResult result = WalkFolder(fileio::SystemFileSystem(), top, options, listed, found, sink);
#ifdef _WIN32
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("files %zu seconds %.3f\n", found.size(), seconds.count());
  return result.unreadable.empty() ? 0 : 1;
#endif
  for (const std::string& path : found) {
    std::fwrite(path.data(), 1, path.size(), stdout);
    std::fputc('\n', stdout);
  }
  return result.unreadable.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  if (argc == 3 && std::strcmp(argv[1], "make") == 0) return Make(argv[2]);
#endif
  if (argc == 3 && std::strcmp(argv[1], "walk") == 0) return Walk(argv[2]);
  std::fprintf(stderr, "usage: bench-tree make|walk DIR\n");
  return 2;
}
