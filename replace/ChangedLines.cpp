// Reading a file for a preview, and collecting its first changed lines.
#include "ChangedLines.h"

#include <new>

#include "FileNotes.h"

PreviewRead ReadForPreview(const char* path, TextFileContents& read) {
  try {
    read = ReadTextFile(path, /*keepOriginal=*/true);
  } catch (const std::bad_alloc&) {
    return PreviewRead::CannotRead;
  }
  if (!read) return PreviewRead::CannotRead;
  return HoldsNul(read) ? PreviewRead::NotText : PreviewRead::Read;
}

FileChangedLines ChangedLinesOf(const char* path, const Replacer& replacer, std::size_t limit) {
  FileChangedLines result;
  TextFileContents read;
  result.status = ReadForPreview(path, read);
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
