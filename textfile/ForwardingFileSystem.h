// A file system that hands every call on to another one, the base of those
// that change a few calls and leave the rest as they are: the dry run's
// files (which keep writes in memory) and the tests' fakes (faults, drives
// in memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textfile/FileSystem.h"

namespace fileio {

// Passes arguments, results and out-parameters between the caller and one target, keeping no state
// but the reference to it. Each method forwards to its own namesake, so overriding one leaves the
// others as they were: a changed WriteAll does not alter what WriteAt does. File handles come from
// the target's opens and go back to it; a derived class that returns a File of its own must also
// override the calls that take it, or the target receives a handle it did not open.
class ForwardingFileSystem : public FileSystem {
 public:
  // target: where the calls go (not owned).
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}

  File OpenForReading(const char* path, std::int64_t* size) override {
    return target_.OpenForReading(path, size);
  }
  File OpenStreamForReading(const char* path) override { return target_.OpenStreamForReading(path); }
  File OpenForWriting(const char* path) override { return target_.OpenForWriting(path); }
  File CreateNew(const char* path) override { return target_.CreateNew(path); }
  std::int64_t SizeOf(const File& file) override { return target_.SizeOf(file); }
  bool IdentityOf(const File& file, FileIdentity& identity) override {
    return target_.IdentityOf(file, identity);
  }
  std::int64_t ReadSome(const File& file, void* buffer, std::size_t size) override {
    return target_.ReadSome(file, buffer, size);
  }
  bool WriteAll(const File& file, const void* data, std::size_t size) override {
    return target_.WriteAll(file, data, size);
  }
  bool WriteAt(const File& file, std::int64_t offset, const void* data, std::size_t size) override {
    return target_.WriteAt(file, offset, data, size);
  }
  bool Flush(const File& file) override { return target_.Flush(file); }
  bool SetLength(const File& file, std::int64_t length) override {
    return target_.SetLength(file, length);
  }
  // The handle is passed by non-const reference, so the target works on the caller's own File and
  // not on a copy.
  bool Close(File& file) override { return target_.Close(file); }
  bool Exists(const char* path) override { return target_.Exists(path); }
  bool Remove(const char* path) override { return target_.Remove(path); }
  bool MoveOver(const char* from, const char* to) override { return target_.MoveOver(from, to); }
  File CreatePrivate(const char* path) override { return target_.CreatePrivate(path); }
  bool CopyAccessRights(const File& from, const File& to) override {
    return target_.CopyAccessRights(from, to);
  }
  bool GetLastWriteTime(const char* path, std::int64_t* time) override {
    return target_.GetLastWriteTime(path, time);
  }
  bool SetLastWriteTime(const char* path, std::int64_t time) override {
    return target_.SetLastWriteTime(path, time);
  }
  bool ListFolder(const char* path, std::vector<FolderEntry>& entries) override {
    return target_.ListFolder(path, entries);
  }
  bool PathIdentity(const char* path, std::uint64_t& volume, std::uint64_t& index) override {
    return target_.PathIdentity(path, volume, index);
  }
  PathEncoding LookUpEncoding() const override { return target_.LookUpEncoding(); }
  bool FindFirstName(const std::string& path, std::string& name) override {
    return target_.FindFirstName(path, name);
  }
  bool MakeAbsolute(const std::string& path, std::string& absolute) override {
    return target_.MakeAbsolute(path, absolute);
  }
  // Reports the target's error. A derived class that fails a call without asking the target has to
  // override this too, or the caller is told the reason of some other call.
  int LastError() const override { return target_.LastError(); }
  // FileWriter asks this once, in its constructor, to size its block; an override that changes the
  // answer later does not reach a writer already made.
  std::size_t WriteBlockSize() const override { return target_.WriteBlockSize(); }
  std::size_t ReadBlockSize() const override { return target_.ReadBlockSize(); }
  std::size_t AtomicWriteSize() const override { return target_.AtomicWriteSize(); }

 protected:
  // Lets an override do its own part and then reach the real call. It is const yet gives a
  // non-const FileSystem, so const overrides can use it as well.
  FileSystem& Target() const { return target_; }

 private:
  // The target must outlive this object, and being a reference it cannot be exchanged after
  // construction.
  FileSystem& target_;
};

}  // namespace fileio
