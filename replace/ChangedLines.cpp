// Reading a file for a preview, and collecting its first changed lines.
#include "replace/ChangedLines.h"

#include <new>

#include "replace/DryRunFiles.h"
#include "replace/FileNotes.h"
#include "replace/RewriteFile.h"

PreviewRead ReadForPreview(fileio::FileSystem& files, const char* path, TextFileContents& read) {
  try {
    read = ReadTextFile(path, /*keepOriginal=*/true, files);
  } catch (const std::bad_alloc&) {
    return PreviewRead::CannotRead;
  }
  if (!read) return PreviewRead::CannotRead;
  return HoldsNul(read) ? PreviewRead::NotText : PreviewRead::Read;
}

PreviewRead ReadAsEntryMeetsIt(fileio::FileSystem& files, const char* path, const Replacer& replacer,
                               int rewritesBefore, TextFileContents& read, EncodingChoice encoding) {
  DryRunFiles inMemory(files);
  if (rewritesBefore > 0) {
    FileRewriter rewriter(inMemory);
    RunOptions intoMemory(inMemory);
    intoMemory.encoding = encoding;
    for (int i = 0; i < rewritesBefore; ++i)
      if (rewriter.Rewrite(path, replacer, intoMemory).failed) return PreviewRead::CannotRead;
  }
  return ReadForPreview(inMemory, path, read);
}

FileChangedLines ChangedLinesOf(fileio::FileSystem& files, const char* path, const Replacer& replacer,
                                std::size_t limit, int rewritesBefore) {
  FileChangedLines result;
  TextFileContents read;
  result.status = ReadAsEntryMeetsIt(files, path, replacer, rewritesBefore, read);
  if (result.status != PreviewRead::Read) return result;
  ForEachChangedLine(replacer, read.text.get(), static_cast<std::size_t>(read.length),
                     [&result, limit](const ChangedLine& line) {
                       if (result.lines.size() < limit)
                         result.lines.push_back(line);
                       else
                         ++result.more;
                     });
  return result;
}
