// Reading a file for a preview, and collecting its first changed lines.
#include "replace/ChangedLines.h"

#include <algorithm>
#include <new>

#include "charset/Unicode.h"
#include "replace/DryRunFiles.h"
#include "replace/FileNotes.h"
#include "replace/RewriteFile.h"
#include "textfile/FileRead.h"
#include "textfile/TextRules.h"

PreviewRead ReadForPreview(fileio::FileSystem& files, const char* path, TextFileContents& read,
                           WorkStop* stop) {
  try {
    read = ReadTextFile(path, /*keepOriginal=*/true, files, stop);
  } catch (const std::bad_alloc&) {
    return PreviewRead::CannotRead;
  }
  // Asked before the general failure test, so that a stop is not reported as a file that cannot be
  // read.
  if (read.status == TextReadStatus::Stopped) return PreviewRead::Stopped;
  if (!read) return PreviewRead::CannotRead;
  return HoldsNul(read) ? PreviewRead::NotText : PreviewRead::Read;
}

PreviewRead ReadAsEntryMeetsIt(fileio::FileSystem& files, const char* path, const PairSet& pairs,
                               int rewritesBefore, TextFileContents& read, EncodingChoice encoding,
                               WorkStop* stop) {
  // Reads pass through to files until a rewrite has left bytes for path here. With no earlier
  // rewrites the last read therefore sees the file itself.
  DryRunFiles inMemory(files);
  if (rewritesBefore > 0) {
    FileRewriter rewriter(inMemory);
    RunOptions intoMemory(inMemory);
    intoMemory.encoding = encoding;
    intoMemory.stopWithinFile = stop;
    for (int i = 0; i < rewritesBefore; ++i) {
      // Each pass reads what the pass before it left in memory. With a pair turning "a" into "aa"
      // and two rewrites, a file holding "a" becomes "aa", then "aaaa", and that is what the last
      // read returns.
      const RewriteOutcome outcome = rewriter.Rewrite(path, pairs, intoMemory);
      if (outcome.stopped) return PreviewRead::Stopped;
      if (outcome.failed) return PreviewRead::CannotRead;
    }
  }
  return ReadForPreview(inMemory, path, read, stop);
}

namespace {

// The first limit changed lines of text[0, n) into result, and how many more.
void CollectChangedLines(const Matcher& matcher, const char* text, std::size_t n, std::size_t limit,
                         FileChangedLines& result) {
  ForEachChangedLine(matcher, text, n, [&result, limit](const ChangedLineView& line) {
    // Reaching the limit does not end the walk, since the rest must still be counted: five changed
    // groups with a limit of 3 give three entries and more = 2. A group of joined lines counts
    // once.
    if (result.lines.size() < limit)
      result.lines.push_back(ChangedLine{line.number, std::string(line.before, line.beforeSize), line.after});
    else
      ++result.more;
  });
}

}  // namespace

FileChangedLines ChangedLinesOf(fileio::FileSystem& files, const char* path, const PairSet& pairs,
                                std::size_t limit, int rewritesBefore) {
  return ChangedLinesOf(files, path, pairs, limit, rewritesBefore, EncodingChoice::ShiftJis,
                        FileEncoding::ShiftJis);
}

// The mark is the file's first unit: the text starts after it.
PreviewRead ReadUtf16AsUtf8Text(fileio::FileSystem& files, const char* path, FileEncoding encoding,
                                std::string& text, WorkStop* stop) {
  FileBuffer buffer;
  std::size_t size = 0;
  const TextReadStatus status = ReadWholeFile(files, path, buffer, &size, nullptr, nullptr, nullptr, stop);
  if (status == TextReadStatus::Stopped) return PreviewRead::Stopped;
  const std::size_t mark = MarkLength(encoding);
  // The size test keeps the subtraction below from wrapping: a one-byte file is shorter than a
  // UTF-16 mark.
  if (status != TextReadStatus::Ok || size < mark) return PreviewRead::CannotRead;
  try {
    text = Utf16BytesToUtf8(buffer.Data() + mark, size - mark, encoding == FileEncoding::Utf16Be);
  } catch (const std::bad_alloc&) {
    return PreviewRead::CannotRead;
  }
  // The text rules work on single bytes, so they run after the conversion; in UTF-16 a CR LF takes
  // four bytes. They write over the same buffer, and the length they return cuts off what is left
  // over.
  text.resize(TextFromFileBytes(text.data(), text.size(), &text[0]));
  return PreviewRead::Read;
}

const Matcher* ShownTextMatcher(const PairSet& pairs, FileEncoding encoding) {
  // AsText, because the text searched has already been through the text rules.
  return pairs.MatcherFor(FileKind{IsUtf16(encoding) ? FileEncoding::Utf8 : encoding, LineEnds::AsText});
}

FileChangedLines ChangedLinesOf(fileio::FileSystem& files, const char* path, const PairSet& pairs,
                                std::size_t limit, int rewritesBefore, EncodingChoice choice,
                                FileEncoding encoding) {
  FileChangedLines result;
  const Matcher* inEncoding = ShownTextMatcher(pairs, encoding);
  // The status is still its default here, CannotRead, with no lines.
  if (!inEncoding) return result;
  if (IsUtf16(encoding)) {
    std::string text;
    result.status = ReadUtf16AsUtf8Text(files, path, encoding, text);
    // Checked over the whole text before any line is collected, so one unwritable match refuses
    // the preview even when it lies beyond the limit. Such a pair is compiled with an empty
    // replacement, and its matches would otherwise show as deletions.
    if (result.status == PreviewRead::Read && inEncoding->UnwritableMatchIn(text.data(), text.size(), false) != 0)
      result.status = PreviewRead::CannotRead;
    if (result.status == PreviewRead::Read) CollectChangedLines(*inEncoding, text.data(), text.size(), limit, result);
    return result;
  }
  TextFileContents read;
  result.status = ReadAsEntryMeetsIt(files, path, pairs, rewritesBefore, read, choice);
  if (result.status != PreviewRead::Read) return result;
  const std::size_t length = static_cast<std::size_t>(read.length);
  // The text in hand may be shorter than the mark, for instance after earlier rewrites. With a
  // mark of 3 and a length of 2, mark becomes 2 and nothing is searched, where length - mark would
  // otherwise wrap.
  const std::size_t mark = std::min(MarkLength(encoding), length);
  if (inEncoding->UnwritableMatchIn(read.text.get() + mark, length - mark, false) != 0) {
    result.status = PreviewRead::CannotRead;
    return result;
  }
  CollectChangedLines(*inEncoding, read.text.get() + mark, length - mark, limit, result);
  return result;
}
