// The changed lines of one file: for each line of its text form that a run
// would rewrite differently, its number, the line as read and what the run
// writes in its place. Lines that one match spans (a search holding a line
// break) go together, with the lines that further matches starting in them
// reach: such a group is handed on as one ChangedLine holding all its lines.
// Built on the run's own matches, and each group rewritten by the run's own
// matcher: so the changed lines put back in place of the lines they come
// from give exactly the text a run writes.
//
// Text is the file's text in the matcher's encoding (a UTF-16 file's as
// UTF-8: ShownTextMatcher), with an explicit length. A line is a line with its
// LF, or the last line without one; a group whose rewrite ends without its
// LF (the search took it) joins the next line, and one whose replacement
// holds LFs becomes several lines. Files are only read.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "replace/Matcher.h"
#include "replace/PairSet.h"
#include "textfile/TextFile.h"
#include "textfile/WorkStop.h"

struct ChangedLine {
  std::size_t number = 0;  // 1-based, among the lines of the text form: the first one
  std::string before;      // the lines as read, their LFs included (one line but
                           // where a match spans line ends)
  std::string after;       // the bytes the run writes for them
};

// A ChangedLine as ForEachChangedLine hands it on: the lines as read are
// where they lie in the text; after is valid during the call only, and the
// visitor may take its bytes (swap them out).
struct ChangedLineView {
  std::size_t number;
  const char* before;
  std::size_t beforeSize;
  std::string& after;
};

// Calls visit(const ChangedLineView&) for each line, or group of lines
// joined by a match, of text[0, length) whose rewrite differs from it, in
// order. Nothing is visited when the search cannot match.
//
// Linear in the text whatever its lines: the lines are counted by one walk
// forward beside the matches, never past the match in hand; a line's end is
// looked for once, by the first match that reaches into that line (a line
// of a million matches costs one look, not a million). With stop, the walk
// tells it of the bytes it passes and of those it rewrites, and ends as soon
// as it says stop: false then (the lines visited so far stand).
template <class Visit>
bool ForEachChangedLine(const Matcher& matcher, const char* text, std::size_t length, Visit&& visit,
                        WorkStop* stop = nullptr) {
  if (!matcher.CanMatch()) return true;
  const char* const end = text + length;
  std::string after;                 // the open group's rewrite, its memory kept
  const char* scanned = text;        // the lines are counted up to here, a line start
  std::size_t number = 1;            // of the line that starts at scanned
  const char* groupStart = nullptr;  // the first line of the open group
  const char* groupEnd = nullptr;    // the end of its last line, its LF included
  std::size_t groupNumber = 0;
  const char* told = text;           // stop was told of the bytes before here
  // The start of the line holding p (at or after scanned), the lines
  // before it counted: only the bytes up to p are looked at.
  auto lineStartOf = [&](const char* p) {
    while (const void* lf = std::memchr(scanned, '\n', static_cast<std::size_t>(p - scanned))) {
      scanned = static_cast<const char*>(lf) + 1;
      ++number;
    }
    return scanned;
  };
  auto lineEndOf = [end](const char* p) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return lf ? static_cast<const char*>(lf) + 1 : end;
  };
  // Rewrites the open group and hands it on when it changes; false when
  // stop said stop meanwhile.
  auto closeGroup = [&] {
    const std::size_t n = static_cast<std::size_t>(groupEnd - groupStart);
    after.clear();
    matcher.Rewrite(groupStart, n, [&](const char* q, std::size_t k) {
      after.append(q, k);
      return !StopsAfter(stop, k);
    });
    if (stop && stop->Stopped()) return false;
    if (after.size() != n || std::memcmp(after.data(), groupStart, n) != 0)
      visit(ChangedLineView{groupNumber, groupStart, n, after});
    groupStart = nullptr;
    return true;
  };
  bool going = true;
  matcher.ForEachMatch(text, length, [&](const char* hit, std::size_t a) {
    // A match that begins past the group's last line closes the group.
    if (groupStart && hit >= groupEnd && !(going = closeGroup())) return false;
    if (!groupStart) {
      groupStart = groupEnd = lineStartOf(hit);
      groupNumber = number;
    }
    // Matches come in order without overlap: a match that ends before the
    // group's end ends in its last line, whose end is known.
    const char* const last = hit + a - 1;
    if (last >= groupEnd) groupEnd = lineEndOf(last);
    going = !StopsAfter(stop, static_cast<std::size_t>(hit + a - told));
    told = hit + a;
    return going;
  });
  return going && (!groupStart || closeGroup());
}

enum class PreviewRead {
  Read,        // the text is there
  CannotRead,  // missing, refused, too large, a read failed, no memory
  NotText,     // it holds a NUL byte: the run leaves it as it is
  Stopped,     // the WorkStop given said stop before the text was all there
};

// Reads path through files as the run reads it (keeping the original bytes, to find a NUL
// after a 0x1A), never opening it for writing. With stop, the read asks it
// as it goes.
PreviewRead ReadForPreview(fileio::FileSystem& files, const char* path, TextFileContents& read,
                           WorkStop* stop = nullptr);

// Reads path as ReadForPreview does, as the entry that finds the file after
// rewritesBefore earlier entries of the same path meets it (0: as it is
// now; those rewrites are made in memory, as a dry run makes them, each
// file read as encoding chooses). With stop, the reads of those rewrites
// and the last read ask it as they go.
PreviewRead ReadAsEntryMeetsIt(fileio::FileSystem& files, const char* path, const PairSet& pairs,
                               int rewritesBefore, TextFileContents& read,
                               EncodingChoice encoding, WorkStop* stop = nullptr);

// The text of the UTF-16 file at path (encoding Utf16Le or Utf16Be) as
// UTF-8, as its changed lines are shown (the diff, the preview): read
// whole as it is now, its mark left out, its units turned into UTF-8 and
// the text rules applied to that. With stop, the read asks it as it goes.
PreviewRead ReadUtf16AsUtf8Text(fileio::FileSystem& files, const char* path, FileEncoding encoding,
                                std::string& text, WorkStop* stop = nullptr);

// The pairs' matcher over the text a file read as encoding is shown by:
// its own encoding's, UTF-8's for UTF-16 (ReadUtf16AsUtf8Text). Null when
// the pairs cannot be written in that encoding.
const Matcher* ShownTextMatcher(const PairSet& pairs, FileEncoding encoding);

struct FileChangedLines {
  PreviewRead status = PreviewRead::CannotRead;
  std::vector<ChangedLine> lines;  // the first changed lines, at most the limit asked for
  std::size_t more = 0;            // how many changed lines follow them
};

// The changed lines of the file at path (read through files), at most limit
// of them, for the entry that finds the file as rewritesBefore earlier
// entries of the same path leave it (see ReadAsEntryMeetsIt).
FileChangedLines ChangedLinesOf(fileio::FileSystem& files, const char* path, const PairSet& pairs,
                                std::size_t limit, int rewritesBefore);

// The same for a file the run read as encoding (its entry's report) with
// the run's choice: the lines of a UTF-8 file without its mark, those of a
// UTF-16 file turned into UTF-8 (as the file is now, whatever entries
// before left it), searched by ShownTextMatcher.
// CannotRead when the pairs cannot be written in that encoding: none of
// their searches, or the replacement of a pair that matches there.
FileChangedLines ChangedLinesOf(fileio::FileSystem& files, const char* path, const PairSet& pairs,
                                std::size_t limit, int rewritesBefore, EncodingChoice choice,
                                FileEncoding encoding);
