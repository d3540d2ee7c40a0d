// The files as the text files, the replace run, its backups and its undo
// reach them: open, read, write, set the length, close, with the same
// meaning on Windows (CreateFileW and the other W functions,
// FileSystemWin32.cpp) and POSIX (open(2) and friends, FileSystemPosix.cpp),
// behind one interface that is handed to whatever touches a file.
// SystemFileSystem() is the real one; tests hand in one that makes writes
// or closes fail, or reads and writes small.
//
// Every write and close reports failure. Paths are in the program's path
// form (PathText.h): UTF-8 on Windows, turned into UTF-16 for the W
// functions; on POSIX the bytes passed to the system unchanged.
//
// The same seam answers the folder questions: a folder's entries (for the
// walk of filelist/FolderWalk.h), which file or folder a path reaches (so
// that a list holds each file once), and the stored long form of a name
// (for filelist/LongPathName.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fileio {

// What an entry of a folder is, as a walk needs to know it.
enum class EntryKind {
  File,        // a regular file, or a link to one
  Folder,      // a folder of its own
  FolderLink,  // a symbolic link or junction to a folder: never walked into
  Other,       // a device, FIFO, socket, or a link that leads nowhere
};

// One entry of a folder, as ListFolder gives it.
struct FolderEntry {
  std::string name;  // the bare name, in the path form
  EntryKind kind = EntryKind::Other;
  bool hidden = false;  // Windows: the hidden attribute; POSIX: the name starts with a dot
  bool system = false;  // Windows: the system attribute; never on POSIX
  // For a File entry whose listing tells which file it is: the index that
  // PathIdentity gives the file, on the listed folder's own volume (the
  // folder's PathIdentity volume). False for a link to a file, whose
  // target may lie anywhere, and where the listing does not tell.
  bool indexed = false;
  std::uint64_t index = 0;
};

// How the paths of a long-name look-up are written, which tells the
// expansion where their characters start and how long they may be.
enum class PathEncoding {
  // Code page 932 bytes, at most 259 of them: a byte of 0x80 or above may
  // start a two-byte character whose second byte is 0x5C.
  CodePage932,
  // UTF-8 of any length (the path form on Windows): 0x5C is always a
  // backslash.
  Utf8,
};

// Which file an open handle reaches, and the state it was in: the same
// volume and index for every name of one file (device and inode; volume
// serial and file index), and its size and last-write time (nanoseconds on
// POSIX, the system's 100 ns count on Windows) when asked.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::int64_t size = 0;
  std::int64_t lastWrite = 0;

  // The same file, whatever happened to its bytes.
  bool SameFile(const FileIdentity& other) const {
    return volume == other.volume && index == other.index;
  }
  // The same file, of the same size and last written at the same moment:
  // nobody wrote to it between the two looks.
  bool Unchanged(const FileIdentity& other) const {
    return SameFile(other) && size == other.size && lastWrite == other.lastWrite;
  }
};

// An open file's handle. Dropping it closes the file, unreported: a close
// whose result matters goes through FileSystem::Close.
class File {
 public:
  File() = default;
  explicit File(std::intptr_t handle) : handle_(handle) {}
  File(File&& other) noexcept : handle_(other.Release()) {}
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { CloseQuietly(); }

  bool IsOpen() const { return handle_ != kInvalid; }
  std::intptr_t Handle() const { return handle_; }
  std::intptr_t Release() {
    std::intptr_t h = handle_;
    handle_ = kInvalid;
    return h;
  }

  static constexpr std::intptr_t kInvalid = -1;

 private:
  void CloseQuietly();  // per platform

  std::intptr_t handle_ = kInvalid;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Read access, others may read and write; fails on a missing path, a
  // directory or a device (only regular files are text files). size, when
  // not null, receives the file's size (from the same look at the file that
  // tells it is a regular one), or -1 when the system did not say.
  virtual File OpenForReading(const char* path, std::int64_t* size) = 0;
  // Read access to whatever path names that can be read through once from
  // its start: a regular file, or a FIFO, a pipe, a terminal, a device (a
  // list given as /dev/stdin or a process substitution's /dev/fd/63; a
  // named pipe on Windows). A FIFO's open waits for its writer, as any
  // reader's does. Fails on a missing path and on a folder (EISDIR on
  // POSIX). For the lists the tools read; a file to rewrite is opened by
  // OpenForReading, which takes regular files only.
  virtual File OpenStreamForReading(const char* path) = 0;
  // Write access, others may read and write; opens the file as it is,
  // bytes and length untouched (writes go over its own blocks, from the
  // first byte: the writer ends it with SetLength). Never creates a file:
  // a path that names nothing fails (a file deleted since it was read is
  // not made again). A hidden or system file on Windows opens like any
  // other, its attributes kept; a read-only one fails. Fails on a
  // directory (and, on POSIX, on a FIFO without a reader, without
  // waiting), but does not look at the kind of file otherwise: it is for
  // paths just read with OpenForReading, and spares each rewrite that
  // system call.
  virtual File OpenForWriting(const char* path) = 0;
  // Write access to a new file; fails when path exists (never overwrites).
  virtual File CreateNew(const char* path) = 0;

  // Size in bytes of an open file, or -1.
  virtual std::int64_t SizeOf(const File& file) = 0;
  // Which file the open file is, and the size and last-write time it has
  // now (FileIdentity). False when the system cannot tell, as for a file
  // system of memory only.
  virtual bool IdentityOf(const File& /*file*/, FileIdentity& /*identity*/) { return false; }
  // Reads up to size bytes: the count read, 0 at the end (of a pipe: its
  // writer closed it), -1 on failure.
  // The buffer's bytes past the count read may have changed.
  virtual std::int64_t ReadSome(const File& file, void* buffer, std::size_t size) = 0;
  // Writes all size bytes, retrying short writes; false on failure.
  virtual bool WriteAll(const File& file, const void* data, std::size_t size) = 0;
  // Writes all size bytes at offset (the file grows when it ends there),
  // whatever the write position; false on failure. The position after it
  // is unspecified: a file written this way is written this way only.
  virtual bool WriteAt(const File& file, std::int64_t offset, const void* data, std::size_t size) = 0;
  // Pushes what was written to the file down to its disk, and waits for
  // it (fsync, FlushFileBuffers): then a power loss keeps it. False on
  // failure.
  virtual bool Flush(const File& file) = 0;
  // Makes the file length bytes long: what lies beyond is cut away, a
  // shorter file grows with zeros. The write position is left at length
  // on Windows, unmoved on POSIX: call it after the last write. False on
  // failure, the length then unknown.
  virtual bool SetLength(const File& file, std::int64_t length) = 0;
  // Closes the file; false when the system reports the close failed. A
  // file that is not open closes successfully.
  virtual bool Close(File& file) = 0;

  // True when something (a file, a folder, a link) exists at path.
  virtual bool Exists(const char* path) = 0;
  // Removes the file at path; false when it could not.
  virtual bool Remove(const char* path) = 0;
  // Gives the file at from the name to, in one step, replacing what is
  // there: a file, or a link (the link itself, never what it points to).
  // False when it could not (to is a folder, another drive, refused).
  virtual bool MoveOver(const char* from, const char* to) = 0;
  // As CreateNew, but only the user running this may open the new file:
  // on POSIX mode 0600 (a umask may narrow it, never widen it); on Windows
  // a DACL of its own, not inherited, that grants that user alone, and no
  // other handle to the file while this one is open. For a file that takes
  // another's access rights (CopyAccessRights) before its first byte, so
  // that it is never open to more than either allows.
  virtual File CreatePrivate(const char* path) = 0;
  // Gives the file to, made by CreatePrivate, the access rights of the
  // file from: on POSIX its permission bits (set-user-ID, set-group-ID and
  // sticky bits too) and its access ACL, and its owner and group where this
  // user may give them (the owner or the group this user cannot give stays
  // this user's, as `sed -i` leaves it); on Windows its DACL with its
  // protection, and its owner and group where allowed. A group not kept
  // loses the group bits and set-group-ID, an owner not kept set-user-ID,
  // so that no one reaches to whom from was closed. Called before the first
  // write, and again after the last: a write by an ordinary user clears
  // set-user-ID and set-group-ID (POSIX). False when to cannot be made as
  // private as from (a mode or a DACL refused, an ACL the file system
  // cannot hold): LastError says why, and to must not keep the bytes.
  virtual bool CopyAccessRights(const File& from, const File& to) = 0;

  // The entries of the folder at path, . and .. left out, in the order the
  // system gives them, into entries (emptied first). Links are told apart
  // without following them, except to learn whether one leads to a folder.
  // Files are indexed where the listing tells it without a look at each.
  // False when the folder cannot be listed (missing, not a folder,
  // refused): LastError says why.
  virtual bool ListFolder(const char* path, std::vector<FolderEntry>& entries) = 0;

  // Which file or folder path reaches, links followed: the same two
  // numbers for every path to it (device and inode; volume serial and file
  // index), however it is spelt (./ and .., a symbolic or hard link; an 8.3
  // name or another case on Windows), and other numbers for another one
  // that exists at the same time. So a list holds a file once, and a walk
  // meets no folder twice where links show as folders (unix links under
  // Wine). False when the system cannot tell (nothing there, no access):
  // volume and index are then unchanged.
  virtual bool PathIdentity(const char* /*path*/, std::uint64_t& /*volume*/, std::uint64_t& /*index*/) {
    return false;
  }

  // The long-name look-ups (filelist/LongPathName.h). The form of the paths
  // asked about and of the names found.
  virtual PathEncoding LookUpEncoding() const = 0;
  // The stored long name of the first entry that a directory search on
  // path returns (a wildcard in the last component matches as the system's
  // search does). False when nothing matches; name is written only on
  // success. POSIX has no short names: it finds nothing.
  virtual bool FindFirstName(const std::string& path, std::string& name) = 0;
  // path made absolute against the current folder, with . and .. resolved
  // as the system resolves them when it opens the path. False when that
  // fails (always on POSIX, which has no drive to expand against);
  // absolute is written only on success.
  virtual bool MakeAbsolute(const std::string& path, std::string& absolute) = 0;

  // The last-write time of the file at path, in the system's own count
  // (only to be handed back to SetLastWriteTime); false when it cannot be
  // read. A file system without dates has none.
  virtual bool GetLastWriteTime(const char* path, std::int64_t* time) {
    (void)path, (void)time;
    return false;
  }
  // Gives the file at path that last-write time (its other dates stay);
  // false when it could not.
  virtual bool SetLastWriteTime(const char* path, std::int64_t time) {
    (void)path, (void)time;
    return false;
  }

  // Why the last call of this file system that failed did fail: the
  // system's code (errno on POSIX, GetLastError() on Windows), or
  // kNotARegularFile; 0 when nothing failed or the system did not say.
  // ErrorText turns it into words.
  virtual int LastError() const = 0;

  // Bytes per write call: 64 KiB, few calls, and never one call for a whole
  // large file, which makes the system throttle it at once.
  virtual std::size_t WriteBlockSize() const { return std::size_t{1} << 16; }
  // The largest aligned stretch that one write puts in place whole or not
  // at all, when the program is killed during it: a page of the system's
  // file cache (a write is copied in page by page, and a kill stops it only
  // between pages). A write of many such units that is stopped has put
  // some first ones in place and none of the others. A power of two.
  virtual std::size_t AtomicWriteSize() const { return 4096; }
  // Bytes asked for per read call: as many as the caller has room for.
  virtual std::size_t ReadBlockSize() const { return SIZE_MAX; }
};

// The running system's files (one object for the whole program).
FileSystem& SystemFileSystem();

// LastError() of an open for reading that found a folder where only a
// regular file will do (on POSIX a folder is EISDIR instead), a FIFO or
// a device.
constexpr int kNotARegularFile = -1;

// The system's words for a LastError() code ("No such file or directory";
// on Windows its own message, in UTF-8 like the paths), "not a
// regular file" for kNotARegularFile, "" for 0.
std::string ErrorText(int code);

}  // namespace fileio
