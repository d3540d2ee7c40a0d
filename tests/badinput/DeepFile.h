// A file at the end of a chain of folders, so deep that its whole path is
// longer than a given number of bytes. Making, reading and removing it never
// hands the whole path to one system call (the *at calls step from folder to
// folder; on Windows the \\?\ form lifts the length limit), so the file can
// exist whatever the limits that the code under test meets with its path.
// Names are ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class DeepFile {
 public:
  // Makes the folders under base (which exists) with names of nameLength
  // bytes until the file's path is at least pathLength bytes, and writes
  // bytes to the file "deep.txt" at the end. Throws std::runtime_error when
  // the system refuses.
  DeepFile(const std::string& base, std::size_t pathLength, std::size_t nameLength,
           const std::string& bytes);
  ~DeepFile();  // removes the file and its folders; ignores failures
  DeepFile(const DeepFile&) = delete;
  DeepFile& operator=(const DeepFile&) = delete;

  // The whole path, as a file list holds it.
  const std::string& Path() const { return path_; }
  // The file's bytes now; "<missing>" when it cannot be read.
  std::string Bytes() const;

 private:
  std::string base_;
  std::vector<std::string> folders_;  // outermost first
  std::string path_;
};
