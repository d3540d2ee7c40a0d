// A file's whole bytes, as the tests read them back: "" for a file that
// cannot be read (missing, a folder). The path is the platform's own, or a
// string in the program's path form (UTF-8 on Windows, bytes on POSIX).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string WholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string WholeFile(const std::string& path) { return WholeFile(std::filesystem::u8path(path)); }
