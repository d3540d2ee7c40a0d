// Real files for the fuzz targets that go through the file layer: one private
// folder per process (under $TMPDIR, else /tmp), removed with the files named
// through it at exit, and raw byte access that bypasses the code under test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

class ScratchFolder {
 public:
  static ScratchFolder& Get() {
    static ScratchFolder folder;
    return folder;
  }

  // The path of a file named name in the folder (the file is not created).
  std::string Path(const std::string& name) {
    std::string path = folder_ + "/" + name;
    paths_.push_back(path);
    return path;
  }

  ~ScratchFolder() {
    for (const std::string& path : paths_) std::remove(path.c_str());
    rmdir(folder_.c_str());
  }

 private:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/solmina-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("cannot create a temporary folder");
    folder_ = pattern;
  }

  std::string folder_;
  std::vector<std::string> paths_;
};

inline void PutBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
    Fail("cannot prepare an input file");
}

inline std::string GetBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) Fail("cannot read a file back");
  std::string bytes;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, got);
  std::fclose(f);
  return bytes;
}

}  // namespace fuzz
