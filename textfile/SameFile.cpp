// See SameFile.h.
#include "textfile/SameFile.h"

fileio::File OpenSameFileForWriting(fileio::FileSystem& files, const char* path,
                                    const std::optional<fileio::FileIdentity>& read, SameFileCheck check,
                                    SameFileOpen* result) {
  fileio::File file = files.OpenForWriting(path);
  if (!file.IsOpen()) {
    // Asked after the failure: LastError still tells why the open failed
    // when something is there.
    *result = files.Exists(path) ? SameFileOpen::CannotOpen : SameFileOpen::ChangedSinceRead;
    return file;
  }
  fileio::FileIdentity now;
  if (read && files.IdentityOf(file, now)) {
    const bool same = check == SameFileCheck::Unchanged ? read->Unchanged(now) : read->SameFile(now);
    if (!same) {
      *result = SameFileOpen::ChangedSinceRead;
      return fileio::File();  // the handle closes, nothing written through it
    }
  }
  *result = SameFileOpen::Opened;
  return file;
}
