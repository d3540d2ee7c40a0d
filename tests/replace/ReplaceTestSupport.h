// What the replace run's tests share: a folder of scratch files, a list and
// a sink that record what the run did, and a reference model of a rewrite
// written apart from the run's code: the per-line procedure done literally,
// one ReplaceAllCopy per line piece, with the byte rules of the text form
// spelled out one byte at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FileIo.h"
#include "ReplaceRun.h"
#include "ScratchFolderTest.h"
#include "TextEngine.h"

namespace reference {

// The text that file bytes read as: every CR dropped, the first 0x1A ends it.
inline std::string TextOf(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\x1A') break;
    if (c != '\r') text += c;
  }
  return text;
}

// The file bytes a text is written as: each LF becomes CR LF.
inline std::string FileBytesOf(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

// Matches of search in piece, counted as the replace-all's counting pass does.
inline std::size_t CountMatches(const std::string& piece, const std::string& search) {
  std::size_t count = 0;
  for (const char* p = piece.c_str(); const char* hit = DbcsStrStr(p, search.c_str());) {
    ++count;
    p = hit + search.size();
  }
  return count;
}

struct Rewritten {
  std::string text;
  std::size_t replacements = 0;
};

// Cuts text at each LF; each line with its LF (and a non-empty last line
// without one) goes through ReplaceAllCopy when the search is non-empty.
// The text must hold no NUL.
inline Rewritten ByLines(const std::string& text, const std::string& search,
                         const std::string& replacement) {
  Rewritten out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    std::string piece = text.substr(pos, end - pos);
    if (!search.empty()) {
      out.replacements += CountMatches(piece, search);
      piece = ReplaceAllCopy(piece.c_str(), search.c_str(), replacement.c_str()).get();
    }
    out.text += piece;
    pos = end;
  }
  return out;
}

inline std::string Decoded(const std::string& typed) {
  std::vector<char> buffer(typed.begin(), typed.end());
  buffer.push_back('\0');
  DecodeEscapes(buffer.data());
  return buffer.data();
}

// What a run does to a file's bytes with the typed pair: a file holding a
// NUL is left as it is.
inline Rewritten FileAfterRun(const std::string& bytes, const std::string& typedSearch,
                              const std::string& typedReplacement) {
  if (bytes.find('\0') != std::string::npos) return Rewritten{bytes, 0};
  Rewritten r = ByLines(TextOf(bytes), Decoded(typedSearch), Decoded(typedReplacement));
  r.text = FileBytesOf(r.text);
  return r;
}

}  // namespace reference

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

