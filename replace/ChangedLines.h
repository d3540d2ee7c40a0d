// The changed lines of one file: for each line of its text form that a run
// would rewrite differently, its number, the line as read and what the run
// writes in its place. Lines that one match spans (a search holding a line
// break) go together, with the lines that further matches starting in them
// reach: such a group is handed on as one ChangedLine holding all its lines.
// Built on the run's own matches, and each group rewritten by the run's own
// replacer: so the changed lines put back in place of the lines they come
// from give exactly the text a run writes.
//
// Text is Shift-JIS bytes with an explicit length. A line is a line with its
// LF, or the last line without one; a group whose rewrite ends without its
// LF (the search took it) joins the next line, and one whose replacement
// holds LFs becomes several lines. Files are only read.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "replace/Replacer.h"
#include "textfile/TextFile.h"

struct ChangedLine {
  std::size_t number = 0;  // 1-based, among the lines of the text form: the first one
  std::string before;      // the lines as read, their LFs included (one line but
                           // where a match spans line ends)
  std::string after;       // the bytes the run writes for them
};

// Calls visit(const ChangedLine&) for each line, or group of lines joined by
// a match, of text[0, length) whose rewrite differs from it, in order. The
// ChangedLine handed on is reused for the next call. Nothing is visited when
// the search cannot match.
template <class Visit>
void ForEachChangedLine(const Replacer& replacer, const char* text, std::size_t length,
                        Visit&& visit) {
  if (!replacer.CanMatch()) return;
  const char* const end = text + length;
  ChangedLine line;
  const char* scanned = text;  // lines are counted up to here
  std::size_t number = 1;      // of the line that starts at scanned
  const char* groupStart = nullptr;  // the first line of the open group
  const char* groupEnd = nullptr;    // the end of its last line
  std::size_t groupNumber = 0;
  // The start of the line holding p (counting the lines passed on the way)
  // and the end of that line, its LF included.
  auto lineStartOf = [&](const char* p) {
    const char* start = scanned;
    for (;;) {
      const void* lf = std::memchr(scanned, '\n', static_cast<std::size_t>(end - scanned));
      const char* next = lf ? static_cast<const char*>(lf) + 1 : end;
      if (p < next || next == end) return start;
      scanned = start = next;
      ++number;
    }
  };
  auto lineEndOf = [end](const char* p) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return lf ? static_cast<const char*>(lf) + 1 : end;
  };
  auto closeGroup = [&] {
    if (!groupStart) return;
    const std::size_t n = static_cast<std::size_t>(groupEnd - groupStart);
    line.after.clear();
    replacer.Rewrite(groupStart, n, [&line](const char* q, std::size_t k) { line.after.append(q, k); });
    if (line.after.size() != n || std::memcmp(line.after.data(), groupStart, n) != 0) {
      line.number = groupNumber;
      line.before.assign(groupStart, n);
      visit(static_cast<const ChangedLine&>(line));
    }
    groupStart = nullptr;
  };
  replacer.ForEachMatch(text, length, [&](const char* hit, std::size_t a) {
    // The match's last byte is in the group's last line or beyond.
    if (groupStart && hit >= groupEnd) closeGroup();
    if (!groupStart) {
      groupStart = lineStartOf(hit);
      groupNumber = number;
    }
    groupEnd = lineEndOf(hit + a - 1);
  });
  closeGroup();
}
enum class PreviewRead {
  Read,        // the text is there
  CannotRead,  // missing, refused, too large, a read failed, no memory
  NotText,     // it holds a NUL byte: the run leaves it as it is
};

// Reads path through files as the run reads it (keeping the original bytes, to find a NUL
// after a 0x1A), never opening it for writing.
PreviewRead ReadForPreview(fileio::FileSystem& files, const char* path, TextFileContents& read);

// Reads path as ReadForPreview does, as the entry that finds the file after
// rewritesBefore earlier entries of the same path meets it (0: as it is
// now; those rewrites are made in memory, as a dry run makes them, each
// file read as encoding chooses).
PreviewRead ReadAsEntryMeetsIt(fileio::FileSystem& files, const char* path, const Replacer& replacer,
                               int rewritesBefore, TextFileContents& read,
                               EncodingChoice encoding = EncodingChoice::ShiftJis);

struct FileChangedLines {
  PreviewRead status = PreviewRead::CannotRead;
  std::vector<ChangedLine> lines;  // the first changed lines, at most the limit asked for
  std::size_t more = 0;            // how many changed lines follow them
};

// The changed lines of the file at path (read through files), at most limit
// of them, for the entry that finds the file as rewritesBefore earlier
// entries of the same path leave it (see ReadAsEntryMeetsIt).
FileChangedLines ChangedLinesOf(fileio::FileSystem& files, const char* path, const Replacer& replacer,
                                std::size_t limit, int rewritesBefore);

// The same for a file the run read as encoding (its entry's report) with
// the run's choice: the lines of a UTF-8 file without its mark, those of a
// UTF-16 file turned into UTF-8 (as the file is now, whatever entries
// before left it), searched by replacer.In(encoding) (UTF-8's for UTF-16).
// CannotRead when the pairs cannot be written in that encoding.
FileChangedLines ChangedLinesOf(fileio::FileSystem& files, const char* path, const Replacer& replacer,
                                std::size_t limit, int rewritesBefore, EncodingChoice choice,
                                FileEncoding encoding);
