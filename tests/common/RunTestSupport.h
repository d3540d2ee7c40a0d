// What the tests of a replace run share (the replace, bad-input and
// command-line tests): a folder of scratch files, a list and a sink that
// record what the run did, and the literal model of a rewrite (Reference.h).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "replace/ReplaceRun.h"
#include "tests/common/Reference.h"
#include "tests/common/ScratchFolderTest.h"

// A file list held in memory; entries can be added while a run goes on.
class VectorList : public FileList {
 public:
  VectorList() = default;
  explicit VectorList(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  int Count() const override { return static_cast<int>(paths_.size()); }
  std::string Entry(int index) const override { return paths_.at(static_cast<std::size_t>(index)); }
  void Add(const std::string& path) { paths_.push_back(path); }

 private:
  std::vector<std::string> paths_;
};

// Records every report of a run, in order.
class RecordingSink : public RunSink {
 public:
  void FileDone(const FileReport& report) override {
    done.push_back(report);
    order += 'D';
  }
  void FileFailed(const RunFailure& failure) override {
    failed.push_back(failure);
    order += 'F';
  }

  std::vector<FileReport> done;
  std::vector<RunFailure> failed;
  std::string order;  // 'D' and 'F' in the order they came
};

