// The files as a dry run sees them: those of another file system, except
// that the bytes a rewrite writes are kept in memory (never written) and
// are what a later read of that path gives. So a dry run over a list that
// names a file twice reports the second entry on the text the first leaves,
// as the real run meets it. The dry run keeps the bytes of a path only
// while a later entry names it (Forget), so memory holds at most the files
// that are listed again.
//
// Paths are compared as byte strings. A file opened for writing here is a
// handle of this object only (a negative number below File::kInvalid); it
// is never handed to the other file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "textfile/ForwardingFileSystem.h"

class DryRunFiles : public fileio::ForwardingFileSystem {
 public:
  explicit DryRunFiles(fileio::FileSystem& files) : ForwardingFileSystem(files) {}

  // Drops what was written to path: reads go to the other file system again.
  void Forget(const std::string& path) { written_.erase(path); }

  fileio::File OpenForReading(const char* path, std::int64_t* size) override;
  // Fails where the other file system's open for writing fails (which is
  // asked, and its file closed untouched); else the bytes written go to
  // memory, in place of what the path held. Closed without a write or a
  // length set, the path keeps what it held.
  fileio::File OpenForWriting(const char* path) override;
  // No file is created, removed, moved or given a date in a dry run: refused.
  fileio::File CreateNew(const char*) override { return fileio::File(); }
  bool Remove(const char*) override { return false; }
  bool MoveOver(const char*, const char*) override { return false; }
  bool SetLastWriteTime(const char*, std::int64_t) override { return false; }
  fileio::File CreatePrivate(const char*) override { return fileio::File(); }
  // Nor are a file's rights changed (and a handle of this object is none
  // of the other file system's to hand on).
  bool CopyAccessRights(const fileio::File&, const fileio::File&) override { return false; }
  std::int64_t SizeOf(const fileio::File& file) override;
  // A file of memory here is no file of the system's: nothing to tell.
  bool IdentityOf(const fileio::File& file, fileio::FileIdentity& identity) override {
    return !IsMine(file) && ForwardingFileSystem::IdentityOf(file, identity);
  }
  std::int64_t ReadSome(const fileio::File& file, void* buffer, std::size_t size) override;
  bool WriteAll(const fileio::File& file, const void* data, std::size_t size) override;
  bool SetLength(const fileio::File& file, std::int64_t length) override;
  // A rewrite in memory is written from its start (FileWriter): writes at
  // an offset, and flushes, are for the system's files only.
  bool WriteAt(const fileio::File& file, std::int64_t offset, const void* data, std::size_t size) override {
    return !IsMine(file) && ForwardingFileSystem::WriteAt(file, offset, data, size);
  }
  bool Flush(const fileio::File& file) override { return IsMine(file) || ForwardingFileSystem::Flush(file); }
  bool Close(fileio::File& file) override;
  bool Exists(const char* path) override {
    return written_.count(path) > 0 || ForwardingFileSystem::Exists(path);
  }
  // Folders, names, dates and the rest: as the other file system has them.

 private:
  // An open file of this object: its path, and the read position.
  struct Open {
    std::string path;
    std::string bytes;        // being written, or read
    std::size_t position = 0;
    bool writing = false;
    bool written = false;  // a write or a length set: bytes replace the path's
  };
  static bool IsMine(const fileio::File& file) { return file.Handle() < fileio::File::kInvalid; }
  Open& Of(const fileio::File& file);
  fileio::File Add(Open open);

  std::unordered_map<std::string, std::string> written_;  // path -> bytes
  std::vector<Open> open_;   // by slot: handle -2 - slot
  std::vector<bool> used_;   // slots in use
};
