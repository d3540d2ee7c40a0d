// The POSIX file system. O_NONBLOCK on the read open keeps a FIFO from
// blocking the run; the regular-file check then refuses it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef __linux__
#include <sys/vfs.h>
#include <sys/xattr.h>
#endif

#include "textfile/FileSystem.h"

namespace fileio {

namespace {

int Fd(const File& file) { return static_cast<int>(file.Handle()); }

// Opens path without blocking (a FIFO would wait for its other end) and
// keeps it only when it is a regular file, for which O_NONBLOCK changes
// nothing: reads and writes of a regular file never return EAGAIN. size,
// when not null, receives its size.
File OpenRegularFile(const char* path, int flags, std::int64_t* size) {
  int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return File();
  File file(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) return File();
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : 0;  // 0: the caller says kNotARegularFile
    return File();
  }
  if (size) *size = static_cast<std::int64_t>(st.st_size);
  return file;
}

// The kind of the entry name of the open folder dir, from the type readdir
// gave (DT_UNKNOWN on file systems that do not say: then asked of lstat). A
// link is followed only to tell a folder from a file behind it.
EntryKind KindOf(DIR* dir, const char* name, unsigned char type) {
  struct stat st;
  if (type == DT_UNKNOWN) {
    if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
    type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_FIFO;
  }
  if (type == DT_REG) return EntryKind::File;
  if (type == DT_DIR) return EntryKind::Folder;
  if (type != DT_LNK || ::fstatat(::dirfd(dir), name, &st, 0) != 0) return EntryKind::Other;
  return S_ISDIR(st.st_mode) ? EntryKind::FolderLink : S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
}

#ifdef __linux__
// Where Linux keeps a file's access ACL: the entries beyond the owner, the
// group and the others, which the permission bits cannot tell.
constexpr const char kAccessAcl[] = "system.posix_acl_access";

// Gives to the access ACL of from, or takes to's away when from has none
// (one to inherited from its folder's default ACL would open it to more).
// A file system without ACLs has none to give or take: true. False, errno
// set, when from's ACL cannot be read or to refuses it.
bool CopyAccessAcl(int from, int to) {
  std::vector<char> acl;
  ssize_t n;
  do {  // ERANGE: the ACL grew between the two calls
    n = ::fgetxattr(from, kAccessAcl, nullptr, 0);
    if (n < 0) break;
    acl.resize(static_cast<std::size_t>(n));
    n = ::fgetxattr(from, kAccessAcl, acl.data(), acl.size());
  } while (n < 0 && errno == ERANGE);
  if (n >= 0) return ::fsetxattr(to, kAccessAcl, acl.data(), static_cast<std::size_t>(n), 0) == 0;
  if (errno != ENODATA && errno != ENOTSUP) return false;
  return ::fremovexattr(to, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
}
#else
// Other systems keep ACLs their own way: the permission bits alone.
bool CopyAccessAcl(int, int) { return true; }
#endif
// Whether the entries that readdir gives for the regular files of the open
// folder carry those files' own inode numbers, on the folder's device, as
// stat gives them: true on the file systems known to keep them so. Not on
// every one: FUSE may give every entry one number, an overlay of several
// file systems puts its files on other devices than its folders.
bool ListsOwnInodes(int folder) {
#ifdef __linux__
  struct statfs fs;
  if (::fstatfs(folder, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs: a file is on the device of its folder's subvolume
    case 0x01021994:  // tmpfs
      return true;
    default:
      return false;
  }
#else
  (void)folder;
  return false;
#endif
}

class PosixFileSystem final : public FileSystem {
 public:
  File OpenForReading(const char* path, std::int64_t* size) override {
    if (size) *size = -1;
    File file = OpenRegularFile(path, O_RDONLY, size);
    if (!file.IsOpen()) Failed(errno ? errno : kNotARegularFile);
    return file;
  }

  // Blocking, unlike the open of a file to rewrite: a FIFO is waited for
  // and read to its writer's end. A folder opens for reading on POSIX, so
  // it is refused here, with the reason its read would give.
  File OpenStreamForReading(const char* path) override {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Failed(errno);
    File file(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return Failed(errno);
    if (S_ISDIR(st.st_mode)) return Failed(EISDIR);
    return file;
  }

  File OpenForWriting(const char* path) override {
    // A directory fails with EISDIR; a FIFO without a reader fails with
    // ENXIO instead of blocking; a file gone fails with ENOENT (no
    // O_CREAT). No look at the file's kind: the run opens for writing only
    // what it has just read as a regular file. No O_TRUNC: a file cut to
    // length 0 and written again is pushed to the disk at its close on
    // ext4; written over, it is not.
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    return fd < 0 ? Failed(errno) : File(fd);
  }

  File CreateNew(const char* path) override {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? Failed(errno) : File(fd);
  }

  std::int64_t SizeOf(const File& file) override {
    struct stat st;
    if (::fstat(Fd(file), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
  }

  bool IdentityOf(const File& file, FileIdentity& identity) override {
    struct stat st;
    if (::fstat(Fd(file), &st) != 0) return Failed(errno), false;
    identity.volume = static_cast<std::uint64_t>(st.st_dev);
    identity.index = static_cast<std::uint64_t>(st.st_ino);
    identity.size = static_cast<std::int64_t>(st.st_size);
    identity.lastWrite = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
  }

  std::int64_t ReadSome(const File& file, void* buffer, std::size_t size) override {
    for (;;) {
      ssize_t got = ::read(Fd(file), buffer, size);
      if (got >= 0) return got;
      if (errno != EINTR) return Failed(errno), -1;
    }
  }

  bool WriteAll(const File& file, const void* data, std::size_t size) override {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      ssize_t put = ::write(Fd(file), p, size);
      if (put < 0) {
        if (errno == EINTR) continue;
        return Failed(errno), false;
      }
      p += put;
      size -= static_cast<std::size_t>(put);
    }
    return true;
  }

  bool WriteAt(const File& file, std::int64_t offset, const void* data, std::size_t size) override {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t put = ::pwrite(Fd(file), p, size, static_cast<off_t>(offset));
      if (put < 0) {
        if (errno == EINTR) continue;
        return Failed(errno), false;
      }
      p += put;
      offset += put;
      size -= static_cast<std::size_t>(put);
    }
    return true;
  }

  bool Flush(const File& file) override {
    for (;;) {
      if (::fsync(Fd(file)) == 0) return true;
      if (errno != EINTR) return Failed(errno), false;
    }
  }

  bool SetLength(const File& file, std::int64_t length) override {
    for (;;) {
      if (::ftruncate(Fd(file), static_cast<off_t>(length)) == 0) return true;
      if (errno != EINTR) return false;
    }
  }

  bool Close(File& file) override {
    if (!file.IsOpen()) return true;
    if (::close(static_cast<int>(file.Release())) == 0) return true;
    return Failed(errno), false;
  }

  bool Exists(const char* path) override {
    struct stat st;
    return ::lstat(path, &st) == 0;
  }

  bool Remove(const char* path) override { return ::unlink(path) == 0 || (Failed(errno), false); }

  bool MoveOver(const char* from, const char* to) override {
    return std::rename(from, to) == 0 || (Failed(errno), false);
  }

  // 0600 is never widened by the umask.
  File CreatePrivate(const char* path) override {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd < 0 ? Failed(errno) : File(fd);
  }

  // The owner first: a change of owner by an ordinary user clears the
  // set-user-ID and set-group-ID bits, so the mode comes last. A mode the
  // file system keeps of its own (FAT, some shares) is looked at again: it
  // may not give more than from gives.
  bool CopyAccessRights(const File& from, const File& to) override {
    struct stat original;
    if (::fstat(Fd(from), &original) != 0) return Failed(errno), false;
    if (::fchown(Fd(to), original.st_uid, original.st_gid) != 0)
      (void)::fchown(Fd(to), static_cast<uid_t>(-1), original.st_gid);  // refused: the owner stays
    struct stat now;
    if (::fstat(Fd(to), &now) != 0) return Failed(errno), false;
    mode_t mode = original.st_mode & 07777;
    if (now.st_uid != original.st_uid) mode &= ~S_ISUID;
    if (now.st_gid != original.st_gid) mode &= ~(S_ISGID | S_IRWXG);
    // After the ACL: on a file with one, the group bits are its mask, which
    // cleared leaves its other entries nothing.
    if (!CopyAccessAcl(Fd(from), Fd(to)) || ::fchmod(Fd(to), mode) != 0 || ::fstat(Fd(to), &now) != 0)
      return Failed(errno), false;
    if ((now.st_mode & 07777 & ~mode) != 0) return Failed(EPERM), false;
    return true;
  }

  bool ListFolder(const char* path, std::vector<FolderEntry>& entries) override {
    entries.clear();
    DIR* dir = ::opendir(path);
    if (!dir) return Failed(errno), false;
    const bool inodesListed = ListsOwnInodes(::dirfd(dir));
    errno = 0;
    while (const dirent* found = ::readdir(dir)) {
      const char* name = found->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      FolderEntry entry;
      entry.name = name;
      entry.kind = KindOf(dir, name, found->d_type);
      entry.hidden = name[0] == '.';
      entry.indexed = inodesListed && found->d_type == DT_REG;
      entry.index = entry.indexed ? static_cast<std::uint64_t>(found->d_ino) : 0;
      entries.push_back(std::move(entry));
      errno = 0;
    }
    const int error = errno;  // readdir's: 0 at the end of the folder
    ::closedir(dir);
    if (error != 0) return entries.clear(), Failed(error), false;
    return true;
  }

  bool PathIdentity(const char* path, std::uint64_t& volume, std::uint64_t& index) override {
    struct stat st;
    if (::stat(path, &st) != 0) return false;
    volume = static_cast<std::uint64_t>(st.st_dev);
    index = static_cast<std::uint64_t>(st.st_ino);
    return true;
  }

  // Paths here have no drive and no short names: there is nothing to find
  // and nothing to expand, so every path stays as given.
  PathEncoding LookUpEncoding() const override { return PathEncoding::Utf8; }
  bool FindFirstName(const std::string&, std::string&) override { return false; }
  bool MakeAbsolute(const std::string&, std::string&) override { return false; }

  // Nanoseconds since the epoch.
  bool GetLastWriteTime(const char* path, std::int64_t* time) override {
    struct stat st;
    if (::stat(path, &st) != 0) return Failed(errno), false;
    *time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
  }

  bool SetLastWriteTime(const char* path, std::int64_t time) override {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // the access time stays
    times[1].tv_sec = static_cast<time_t>(time / 1000000000);
    times[1].tv_nsec = static_cast<long>(time % 1000000000);
    return ::utimensat(AT_FDCWD, path, times, 0) == 0 || (Failed(errno), false);
  }

  int LastError() const override { return lastError_; }

 private:
  // Records why a call failed; gives the failed open's result.
  File Failed(int code) {
    lastError_ = code;
    return File();
  }

  int lastError_ = 0;
};

}  // namespace

void File::CloseQuietly() {
  if (IsOpen()) ::close(static_cast<int>(Release()));
}

FileSystem& SystemFileSystem() {
  static PosixFileSystem files;
  return files;
}

std::string ErrorText(int code) {
  if (code == kNotARegularFile) return "not a regular file";
  return code == 0 ? std::string() : std::string(std::strerror(code));
}

}  // namespace fileio
