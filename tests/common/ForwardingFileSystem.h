// The base of the tests' file systems: every call handed on to another file
// system (the running system's unless given), so that each fake overrides
// only what it changes (FaultyFileSystem: faults; FakeWindowsDrives: the
// folder questions answered from drives in memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textfile/FileSystem.h"

// Passes each call with its arguments unchanged to the file system held by reference and returns
// the answer as it comes, adding no checks or state. A derived class overrides single calls and
// reaches the real ones through Target(). The methods here do not call one another, so overriding
// one leaves the others going straight to the target.
class ForwardingFileSystem : public fileio::FileSystem {
 public:
  // The target is neither copied nor owned, so it must outlive this object.
  explicit ForwardingFileSystem(fileio::FileSystem& target = fileio::SystemFileSystem())
      : target_(target) {}

  // The File comes from the target as it is, so later reads, writes and the close belong with the
  // same target.
  fileio::File OpenForReading(const char* path, std::int64_t* size) override {
    return target_.OpenForReading(path, size);
  }
  fileio::File OpenForWriting(const char* path) override { return target_.OpenForWriting(path); }
  fileio::File CreateNew(const char* path) override { return target_.CreateNew(path); }
  std::int64_t SizeOf(const fileio::File& file) override { return target_.SizeOf(file); }
  std::int64_t ReadSome(const fileio::File& file, void* buffer, std::size_t size) override {
    return target_.ReadSome(file, buffer, size);
  }
  bool WriteAll(const fileio::File& file, const void* data, std::size_t size) override {
    return target_.WriteAll(file, data, size);
  }
  bool SetLength(const fileio::File& file, std::int64_t length) override {
    return target_.SetLength(file, length);
  }
  bool Close(fileio::File& file) override { return target_.Close(file); }
  bool Exists(const char* path) override { return target_.Exists(path); }
  bool Remove(const char* path) override { return target_.Remove(path); }
  bool MoveOver(const char* from, const char* to) override { return target_.MoveOver(from, to); }
  bool GetLastWriteTime(const char* path, std::int64_t* time) override {
    return target_.GetLastWriteTime(path, time);
  }
  bool SetLastWriteTime(const char* path, std::int64_t time) override {
    return target_.SetLastWriteTime(path, time);
  }
  bool ListFolder(const char* path, std::vector<fileio::FolderEntry>& entries) override {
    return target_.ListFolder(path, entries);
  }
  bool FolderIdentity(const char* path, std::uint64_t& volume, std::uint64_t& index) override {
    return target_.FolderIdentity(path, volume, index);
  }
  fileio::PathEncoding LookUpEncoding() const override { return target_.LookUpEncoding(); }
  bool FindFirstName(const std::string& path, std::string& name) override {
    return target_.FindFirstName(path, name);
  }
  bool MakeAbsolute(const std::string& path, std::string& absolute) override {
    return target_.MakeAbsolute(path, absolute);
  }
  // Knows only the target's failures. A derived class that fails a call by itself has to override
  // this as well, or callers read an unrelated code.
  int LastError() const override { return target_.LastError(); }
  std::size_t WriteBlockSize() const override { return target_.WriteBlockSize(); }
  std::size_t ReadBlockSize() const override { return target_.ReadBlockSize(); }

 protected:
  // Const, yet it gives a changeable reference, so const overrides such as LastError can use it
  // too.
  fileio::FileSystem& Target() const { return target_; }

 private:
  // Being a reference, it is fixed at construction and cannot be pointed at another file system
  // later.
  fileio::FileSystem& target_;
};
