// A file system for tests: the running system's files, with faults on
// demand: writes that fail after a number of bytes (a full disk), setting a
// file's length that fails, a close that fails, reads and writes cut into
// small blocks, and a hook run before each open for writing (another
// program changing the file in between), opens for writing counted or
// refused (a read-only file), and access rights that cannot be copied, with
// a look at the new file just before they would be.
// It can also stop the program: at a chosen write, write at an offset or
// set-length call it throws ProgramStopped, as a kill would end the
// program there, with that call's bytes reached the file whole or torn (its
// first atomic units only). A fresh object has no faults; each test makes
// its own.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>

#include <set>
#include <string>
#include <vector>

#include "textfile/ForwardingFileSystem.h"

// Thrown where the program is stopped: nothing after it runs.
struct ProgramStopped {};

class FaultyFileSystem : public fileio::ForwardingFileSystem {
 public:
  FaultyFileSystem() : ForwardingFileSystem(fileio::SystemFileSystem()) {}

  // How a stopping call leaves its bytes.
  enum class StoppedWrite {
    Whole,  // all written, then the stop
    Torn,   // the first half of its atomic units (none of one unit), then the stop
  };
  // The program stops at the call-th write, write at an offset or
  // set-length call from now (1: the next one; 0: never). A torn
  // set-length call does nothing.
  void StopAtCall(int call, StoppedWrite how = StoppedWrite::Whole) {
    callsUntilStop_ = call;
    stoppedWrite_ = how;
    calls_ = 0;
  }
  // The write, write at an offset and set-length calls since StopAtCall.
  int Calls() const { return calls_; }
  // The atomic write size the rewrite is told of, a power of two (0: the
  // system's).
  void SetAtomicWriteSize(std::size_t bytes) { atomicWriteSize_ = bytes; }

  // Writes (from the start or at an offset) fail once bytes more bytes have gone through (counted over all
  // files from this call on); the bytes up to the limit still reach the
  // file. failures: how many writes fail before writes work again (a fault
  // that passes, so that a rewrite fails and putting the original back
  // works); -1: every write from the limit on fails.
  void FailWritesAfter(std::int64_t bytes, int failures = -1) {
    writeBudget_ = bytes;
    writeFailuresLeft_ = failures;
  }
  // Writes work again.
  void StopFailingWrites() { writeBudget_ = -1; }
  // The set-length call after the next calls ones fails (0: the next one;
  // -1: none), and the failures - 1 calls after it too; the length is then
  // left as it was (a file that shrinks keeps its old bytes after the new
  // ones).
  void FailSetLengthAfter(int calls, int failures = 1) {
    setLengthsUntilFault_ = calls + 1;
    setLengthFailuresLeft_ = failures;
  }
  // The close after the next closes closes fails (0: the next one), to
  // reach a close that follows others, such as a rewrite's after its read's.
  void FailCloseAfter(int closes) { closesUntilFault_ = closes + 1; }
  // At most bytes per read and write call (0: the system's sizes), to put
  // block boundaries everywhere.
  void SetBlockSize(std::size_t bytes) { blockSize_ = bytes; }
  // Called with the path first thing in every OpenForWriting.
  std::function<void(const char* path)> beforeOpenForWriting;
  // Every OpenForWriting fails, as on a read-only file (which root, who
  // runs the tests here, could open anyway).
  void RefuseOpenForWriting(bool refuse = true) { refuseOpenForWriting_ = refuse; }
  // The number of OpenForWriting calls so far.
  int OpensForWriting() const { return opensForWriting_; }
  // ListFolder on path (as the caller writes it) fails as on a folder
  // without read permission.
  void RefuseListing(const std::string& path) { refusedListings_.insert(path); }
  // Called first thing in every CopyAccessRights, with its two files.
  std::function<void(const fileio::File& from, const fileio::File& to)> beforeCopyAccessRights;
  // Every CopyAccessRights fails, as where a file's mode or DACL is refused.
  void RefuseAccessRights(bool refuse = true) { refuseAccessRights_ = refuse; }

  fileio::File OpenForWriting(const char* path) override {
    if (beforeOpenForWriting) beforeOpenForWriting(path);
    ++opensForWriting_;
    if (refuseOpenForWriting_) return Injected(kAccessDenied), fileio::File();
    return system_.OpenForWriting(path);
  }
  bool WriteAll(const fileio::File& file, const void* data, std::size_t size) override {
    if (StopsHere()) {
      system_.WriteAll(file, data, stoppedWrite_ == StoppedWrite::Whole ? size : TornPart(size));
      throw ProgramStopped();
    }
    const std::size_t allowed = Allowed(size);
    if (allowed == size) return system_.WriteAll(file, data, size);
    system_.WriteAll(file, data, allowed);
    Injected(kDiskFull);
    return false;
  }
  bool WriteAt(const fileio::File& file, std::int64_t offset, const void* data, std::size_t size) override {
    if (StopsHere()) {
      system_.WriteAt(file, offset, data, stoppedWrite_ == StoppedWrite::Whole ? size : TornPart(size));
      throw ProgramStopped();
    }
    const std::size_t allowed = Allowed(size);
    if (allowed == size) return system_.WriteAt(file, offset, data, size);
    system_.WriteAt(file, offset, data, allowed);
    Injected(kDiskFull);
    return false;
  }
  bool SetLength(const fileio::File& file, std::int64_t length) override {
    if (StopsHere()) {
      if (stoppedWrite_ == StoppedWrite::Whole) system_.SetLength(file, length);
      throw ProgramStopped();
    }
    if (setLengthsUntilFault_ > 0 && --setLengthsUntilFault_ == 0) {
      if (--setLengthFailuresLeft_ > 0) setLengthsUntilFault_ = 1;
      Injected(kDiskFull);
      return false;
    }
    return system_.SetLength(file, length);
  }
  bool Close(fileio::File& file) override {
    if (!file.IsOpen()) return true;
    const bool injected = closesUntilFault_ > 0 && --closesUntilFault_ == 0;
    if (injected) Injected(kIoError);
    return system_.Close(file) && !injected;
  }
  // The system's record, unless the last failure was one made here.
  int LastError() const override {
    const int system = system_.LastError();
    return injectedError_ && system == systemErrorThen_ ? injectedError_ : system;
  }

  bool ListFolder(const char* path, std::vector<fileio::FolderEntry>& entries) override {
    if (refusedListings_.count(path) == 0) return system_.ListFolder(path, entries);
    entries.clear();
    Injected(kAccessDenied);
    return false;
  }

  bool CopyAccessRights(const fileio::File& from, const fileio::File& to) override {
    if (beforeCopyAccessRights) beforeCopyAccessRights(from, to);
    if (refuseAccessRights_) return Injected(kAccessDenied), false;
    return system_.CopyAccessRights(from, to);
  }

  std::size_t WriteBlockSize() const override {
    return blockSize_ ? blockSize_ : system_.WriteBlockSize();
  }
  std::size_t ReadBlockSize() const override {
    return blockSize_ ? blockSize_ : system_.ReadBlockSize();
  }
  std::size_t AtomicWriteSize() const override {
    return atomicWriteSize_ ? atomicWriteSize_ : system_.AtomicWriteSize();
  }

  // The codes of the faults made here, as the system would give them.
#ifdef _WIN32
  static constexpr int kDiskFull = 112, kIoError = 1117, kAccessDenied = 5;
#else
  static constexpr int kDiskFull = ENOSPC, kIoError = EIO, kAccessDenied = EACCES;
#endif

 private:
  // The bytes of a write of size that reach the file before the budget
  // of FailWritesAfter runs out: size when the write goes through.
  std::size_t Allowed(std::size_t size) {
    if (writeBudget_ < 0) return size;
    if (static_cast<std::uint64_t>(writeBudget_) >= size) {
      writeBudget_ -= static_cast<std::int64_t>(size);
      return size;
    }
    const std::size_t allowed = static_cast<std::size_t>(writeBudget_);
    writeBudget_ = 0;
    if (writeFailuresLeft_ > 0 && --writeFailuresLeft_ == 0) writeBudget_ = -1;
    return allowed;
  }
  // Counts a call that may stop the program; true when it is the one.
  bool StopsHere() { return ++calls_ == callsUntilStop_; }
  // The bytes of a torn write of size bytes: half its atomic units.
  std::size_t TornPart(std::size_t size) const {
    const std::size_t unit = AtomicWriteSize();
    return size / unit / 2 * unit;
  }

  // A fault made here is the last failure until the system records another.
  void Injected(int code) {
    injectedError_ = code;
    systemErrorThen_ = system_.LastError();
  }

  int injectedError_ = 0;
  int systemErrorThen_ = 0;
  fileio::FileSystem& system_ = Target();
  std::int64_t writeBudget_ = -1;  // bytes until writes fail; -1: never
  int writeFailuresLeft_ = -1;     // failures before writes work again; -1: no end
  int setLengthsUntilFault_ = 0;   // the set-length call that fails, counting from 1; 0: none
  int setLengthFailuresLeft_ = 0;  // failing set-length calls from that one on
  int closesUntilFault_ = 0;       // the close that fails, counting from 1; 0: none
  std::size_t blockSize_ = 0;      // 0: the system's sizes
  bool refuseOpenForWriting_ = false;
  int callsUntilStop_ = 0;  // the call that stops the program, counting from 1; 0: none
  int calls_ = 0;
  StoppedWrite stoppedWrite_ = StoppedWrite::Whole;
  std::size_t atomicWriteSize_ = 0;
  bool refuseAccessRights_ = false;
  int opensForWriting_ = 0;
  std::set<std::string> refusedListings_;
};
