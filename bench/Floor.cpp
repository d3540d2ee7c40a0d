// The floor of the benchmark: the least any in-place rewrite must do. Reads
// each file whole into one buffer of its size and writes it back unchanged
// over its own blocks (opened without O_TRUNC), then sets its length, as a
// rewrite whose file may shrink must. The buffer comes from NewFileBuffer,
// as solmina's reader's do (huge pages advised for large ones), so the
// floor stays a floor. Linux only.
//
// --truncate: the older, dearer floor for comparison: the file is cut to
// length 0 at the open and written again (on ext4 such a file is pushed to
// the disk at its close).
//
// Usage: Floor [--truncate] FILE...
//        Floor [--truncate] --files-from LIST   (one path a line: lists longer
//        than a command line, such as the 100,000 files of the tree mode)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "textfile/FileBuffer.h"

namespace {

bool ReadAll(int fd, char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t got = read(fd, p, n);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// In blocks of 64 KB, as solmina's writer hands them on: one call for a
// whole large file makes the system throttle it at once.
bool WriteAll(int fd, const char* p, std::size_t n) {
  constexpr std::size_t kBlock = 1 << 16;
  while (n > 0) {
    const ssize_t put = write(fd, p, n < kBlock ? n : kBlock);
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

bool Rewrite(const char* path, bool truncate) {
  const int in = open(path, O_RDONLY);
  if (in < 0) return false;
  struct stat st;
  if (fstat(in, &st) != 0) return close(in), false;
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  std::unique_ptr<char[]> data = NewFileBuffer(size);
  const bool read = ReadAll(in, data.get(), size);
  close(in);
  if (!read) return false;
  const int out = open(path, truncate ? O_WRONLY | O_TRUNC : O_WRONLY);
  if (out < 0) return false;
  const bool written = WriteAll(out, data.get(), size) &&
                       (truncate || ftruncate(out, static_cast<off_t>(size)) == 0);
  return close(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  int failed = 0;
  const bool truncate = argc > 1 && std::strcmp(argv[1], "--truncate") == 0;
  std::vector<std::string> paths(argv + (truncate ? 2 : 1), argv + argc);
  if (paths.size() == 2 && paths[0] == "--files-from") {
    std::ifstream list(paths[1]);
    paths.clear();
    for (std::string line; std::getline(list, line);)
      if (!line.empty()) paths.push_back(line);
  }
  for (const std::string& path : paths) {
    if (!Rewrite(path.c_str(), truncate)) {
      std::fprintf(stderr, "Floor: %s: failed\n", path.c_str());
      failed = 1;
    }
  }
  return failed;
}
