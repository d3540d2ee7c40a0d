// The changed lines of one file: for each line of its text form that a run
// would rewrite differently, its number, the line as read and what the run
// writes in its place. Built on the run's own replacer, applied to one line
// piece at a time, which LineReplacer guarantees to give the same bytes as
// its pass over the whole text: so the changed lines put back in place of
// the lines they come from give exactly the text a run writes.
//
// Text is Shift-JIS bytes with an explicit length. A line piece is a line
// with its LF, or the last line without one; a piece whose rewrite ends
// without its LF (the search took it) joins the next line, and one whose
// replacement holds LFs becomes several lines. Files are only read.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Replacer.h"
#include "TextFile.h"

struct ChangedLine {
  std::size_t number = 0;  // 1-based, among the lines of the text form
  std::string before;      // the line piece as read, its LF included
  std::string after;       // the bytes the run writes for that piece
};

// Calls visit(const ChangedLine&) for each line piece of text[0, length)
// whose rewrite differs from it, in order. The ChangedLine handed on is
// reused for the next call. Nothing is visited when the search cannot match.
template <class Visit>
void ForEachChangedLine(const Replacer& replacer, const char* text, std::size_t length,
                        Visit&& visit) {
  if (!replacer.CanMatch()) return;
  ChangedLine line;
  const char* const end = text + length;
  std::size_t number = 1;
  for (const char* p = text; p < end; ++number) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* next = lf ? static_cast<const char*>(lf) + 1 : end;
    const std::size_t n = static_cast<std::size_t>(next - p);
    line.after.clear();
    const std::size_t count =
        replacer.Rewrite(p, n, [&line](const char* q, std::size_t k) { line.after.append(q, k); });
    if (count > 0 && (line.after.size() != n || std::memcmp(line.after.data(), p, n) != 0)) {
      line.number = number;
      line.before.assign(p, n);
      visit(static_cast<const ChangedLine&>(line));
    }
    p = next;
  }
}

enum class PreviewRead {
  Read,        // the text is there
  CannotRead,  // missing, refused, too large, a read failed, no memory
  NotText,     // it holds a NUL byte: the run leaves it as it is
};

// Reads path as the run reads it (keeping the original bytes, to find a NUL
// after a 0x1A), never opening it for writing.
PreviewRead ReadForPreview(const char* path, TextFileContents& read);

struct FileChangedLines {
  PreviewRead status = PreviewRead::CannotRead;
  std::vector<ChangedLine> lines;  // the first changed lines, at most the limit asked for
  std::size_t more = 0;            // how many changed lines follow them
};

// The changed lines of the file at path, at most limit of them.
FileChangedLines ChangedLinesOf(const char* path, const Replacer& replacer, std::size_t limit);
