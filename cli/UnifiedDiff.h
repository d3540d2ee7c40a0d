// The unified diff of one file's text as a run would rewrite it, for
// solmina-cli --diff: "--- a/PATH", "+++ b/PATH" (each name followed by a
// tab, and quoted as GNU diff quotes it when it holds a space, a quote, a
// backslash or a control byte, so that patch -p1 applies the diff), then
// hunks with three lines of context, numbered by the lines of the text form
// (CR LF and LF alike end a line; nothing after a 0x1A). A last line
// without a line end is followed by "\ No newline at end of file", as
// diff -u writes it.
//
// The changed lines come from the run's matcher (ForEachChangedLine). Each
// run of changed lines, with the line a search that took an LF joined to
// it, is one change; lines that a change leaves the same at its start or
// end are shown as context. The path's bytes are written as given (quoted
// as above); each line's bytes (Shift-JIS, without the line end) go
// through toOutput.
//
// Made in time linear in the text whatever its lines (ForEachChangedLine),
// and in memory the text's plus the new bytes of the changed lines: the old
// lines stay where they lie in the text.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "replace/Matcher.h"
#include "textfile/WorkStop.h"

// Turns a line's Shift-JIS bytes into what is written (see TerminalText).
using LineToOutput = std::function<std::string(const char* bytes, std::size_t n)>;

// The diff of one text, made first and written after: a stop can end
// either (the command line writes the diff into memory first, and out only
// once it is whole).
class UnifiedDiff {
 public:
  // Gathers the changes of text[0, length), which must stay as it is while
  // this diff is used. stop, when given, is told of the work as it goes:
  // false when it said stop, the diff then empty.
  bool Make(const char* text, std::size_t length, const Matcher& matcher, WorkStop* stop = nullptr);
  // True when the text stays the same: nothing is written.
  bool Empty() const { return changes_.empty(); }
  // Writes the diff to out; nothing when Empty. encoding, when not empty,
  // follows the tab of each name ("UTF-8"). A long line goes through
  // toOutput in pieces of about a megabyte, each cut just after a byte
  // below 0x40 (no part of another character in Shift-JIS or UTF-8), so
  // that stop, when given, is told of them: false when it said stop, out
  // then holding part of the diff.
  bool Write(std::ostream& out, const std::string& path, const LineToOutput& toOutput,
             const std::string& encoding = std::string(), WorkStop* stop = nullptr) const;

 private:
  class Collector;
  // A stretch of bytes: a line with its LF (but the text's last one).
  struct Line {
    std::size_t start, end;
  };
  // The old lines [oldStart, oldStart + oldCount) become the new lines
  // [newFirst, newFirst + newCount) of newLines_.
  struct Change {
    std::size_t oldStart, oldCount, newFirst, newCount;
    std::size_t OldEnd() const { return oldStart + oldCount; }
  };
  // Empties the diff; false, for a Make that stopped.
  bool Clear();
  std::size_t OldCount() const { return oldStarts_.size() - 1; }
  Line OldLine(std::size_t i) const { return Line{oldStarts_[i], oldStarts_[i + 1]}; }

  const char* text_ = nullptr;
  std::vector<std::size_t> oldStarts_;  // where each old line starts, then the text's length
  std::string newBytes_;                // the new bytes of every change, one after another
  std::vector<Line> newLines_;          // lines of newBytes_
  std::vector<Change> changes_;
};

// Makes and writes the diff of text[0, length) to out at once; nothing
// when the text stays the same.
void WriteUnifiedDiff(std::ostream& out, const std::string& path, const char* text,
                      std::size_t length, const Matcher& matcher,
                      const LineToOutput& toOutput, const std::string& encoding = std::string());
