// A scratch folder for tests that work on real files: fresh per test,
// removed afterwards, with a file system of its own for faults on demand.
// Paths are 8-bit strings as the file system takes them: the path form
// (textfile/PathText.h), UTF-8 on Windows; names are given in UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#include "tests/common/FaultyFileSystem.h"
#include "tests/common/WholeFile.h"

// A fresh folder per test, removed afterwards.
class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("solmina-test-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::all, ignored);  // after read-only cases
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const {
    return (dir_ / std::filesystem::u8path(name)).u8string();
  }

  std::string Put(const std::string& name, const std::string& bytes) const {
    const std::string path = PathOf(name);
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << bytes;
    return path;
  }

  static std::string Bytes(const std::string& path) { return WholeFile(path); }

  std::filesystem::path dir_;
  // The system's files, failing where a test asks (hand it to what is tested).
  FaultyFileSystem files_;
};
