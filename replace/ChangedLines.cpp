// Reading a file for a preview, and collecting its first changed lines.
#include "ChangedLines.h"

#include <new>

#include "FileNotes.h"

PreviewRead ReadForPreview(fileio::FileSystem& files, const char* path, TextFileContents& read) {
  try {
    read = ReadTextFile(path, /*keepOriginal=*/true, files);
  } catch (const std::bad_alloc&) {
    return PreviewRead::CannotRead;
  }
  if (!read) return PreviewRead::CannotRead;
  return HoldsNul(read) ? PreviewRead::NotText : PreviewRead::Read;
}

FileChangedLines ChangedLinesOf(fileio::FileSystem& files, const char* path, const LineReplacer& replacer,
                                std::size_t limit) {
  FileChangedLines result;
  TextFileContents read;
  result.status = ReadForPreview(files, path, read);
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
