// The Windows file system: the W file functions, on each path turned from
// the program's form (UTF-8) into UTF-16 by SystemPath, which also gives a
// long path the \\?\ prefix. Nothing depends on the system's code page.
#include <windows.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "textfile/FileSystem.h"
#include "textfile/PathText.h"

namespace fileio {

namespace {

HANDLE H(const File& file) { return reinterpret_cast<HANDLE>(file.Handle()); }

// Keeps h only when it is a disk file: a device is not a text file (the
// last error is then ERROR_SUCCESS: kNotARegularFile for the caller).
File DiskFile(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) return File();
  File file(reinterpret_cast<std::intptr_t>(h));
  if (GetFileType(h) != FILE_TYPE_DISK) {
    SetLastError(ERROR_SUCCESS);
    return File();
  }
  return file;
}

// File::kInvalid is -1, the value of INVALID_HANDLE_VALUE.
static_assert(sizeof(HANDLE) == sizeof(std::intptr_t), "a handle fits the holder");

// One ReadFile or WriteFile call moves at most this much.
constexpr DWORD kMaxCall = 0x40000000;

// Writes one byte in each page of buffer[0, size), so that a read into it
// finds its pages in place. Under Wine a read into fresh pages first reads
// each of them (which maps the system's shared page of zeros) and then
// writes it: a second fault per page, which while another thread of the
// process runs also flushes the other processors' address caches, and the
// read took up to twice as long (measured: 200 MB in 0.24 s alone, 0.43 s
// beside a busy thread; 0.16 s either way with the pages written first).
void WriteEachPage(void* buffer, std::size_t size) {
  if (size == 0) return;
  constexpr std::size_t kPage = 4096;  // the smallest page of every Windows on x86
  volatile char* const bytes = static_cast<volatile char*>(buffer);
  for (std::size_t at = 0; at < size; at += kPage) bytes[at] = 0;
  bytes[size - 1] = 0;  // the last page, where the buffer does not begin on a page
}

// The entry of a listing with its attributes and, for a reparse point, its
// tag. A folder that is a symbolic link or a junction (a mount point) is a
// link; other reparse points on a folder (a cloud placeholder, a
// deduplicated folder) hold their own entries.
FolderEntry EntryOf(std::string name, DWORD attributes, DWORD reparseTag) {
  FolderEntry entry;
  entry.name = std::move(name);
  const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                    (reparseTag == IO_REPARSE_TAG_SYMLINK || reparseTag == IO_REPARSE_TAG_MOUNT_POINT);
  entry.kind = !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::File
               : link                                   ? EntryKind::FolderLink
                                                        : EntryKind::Folder;
  entry.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  entry.system = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
  return entry;
}

bool IsDotOrDotDot(const wchar_t* name, std::size_t length) {
  return (length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.');
}

// The listing classes a file system may not offer: the folder is then
// searched by name instead.
bool ClassNotOffered(DWORD code) {
  return code == ERROR_INVALID_PARAMETER || code == ERROR_INVALID_LEVEL || code == ERROR_NOT_SUPPORTED ||
         code == ERROR_INVALID_FUNCTION;
}

// A security descriptor whose DACL, protected from what the folder would
// pass on, grants the user running this all access and no one else any.
class OwnOnlyDescriptor {
 public:
  OwnOnlyDescriptor() {
    HANDLE token = nullptr;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
      return;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user_.resize(size / sizeof(DWORD_PTR) + 1);
    const bool known = size > 0 && GetTokenInformation(token, TokenUser, user_.data(), size, &size);
    CloseHandle(token);
    if (!known) return;
    const PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid);
    acl_.resize(aclSize / sizeof(DWORD_PTR) + 1);
    const PACL acl = reinterpret_cast<PACL>(acl_.data());
    made_ = InitializeAcl(acl, aclSize, ACL_REVISION) && AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) &&
            InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
            SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
            SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  }
  // Null when it could not be made (GetLastError says why).
  PSECURITY_DESCRIPTOR Get() { return made_ ? &descriptor_ : nullptr; }

 private:
  std::vector<DWORD_PTR> user_, acl_;  // TOKEN_USER and ACL, aligned as they need
  SECURITY_DESCRIPTOR descriptor_{};
  bool made_ = false;
};

// The security descriptor of an open file: owner, group and DACL. False,
// the last error set, when it cannot be read.
bool ReadSecurity(HANDLE file, std::vector<DWORD_PTR>& descriptor) {
  constexpr SECURITY_INFORMATION kParts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  for (;;) {
    if (GetKernelObjectSecurity(file, kParts, descriptor.data(), static_cast<DWORD>(descriptor.size() * sizeof(DWORD_PTR)), &size))
      return true;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    descriptor.resize(size / sizeof(DWORD_PTR) + 1);
  }
}

class Win32FileSystem final : public FileSystem {
 public:
  File OpenForReading(const char* path, std::int64_t* size) override {
    if (size) *size = -1;
    // A directory cannot be opened without FILE_FLAG_BACKUP_SEMANTICS: it fails.
    File file = DiskFile(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
      const DWORD code = GetLastError();
      return Failed(code == ERROR_SUCCESS ? kNotARegularFile : static_cast<int>(code));
    }
    if (size) *size = SizeOf(file);
    return file;
  }

  // Any kind of file, a named pipe or a device too. A directory fails
  // (no FILE_FLAG_BACKUP_SEMANTICS), with ERROR_ACCESS_DENIED.
  File OpenStreamForReading(const char* path) override {
    HANDLE h = CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? Failed() : File(reinterpret_cast<std::intptr_t>(h));
  }

  File OpenForWriting(const char* path) override {
    // No look at the file's kind: the run opens for writing only what it
    // has just read as a disk file. OPEN_EXISTING, not CREATE_ALWAYS: the
    // file is not cut (it is written over, then SetLength ends it), keeps
    // its attributes and streams, and a hidden or system file opens too; a
    // file gone is not made again.
    HANDLE h = CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? Failed() : File(reinterpret_cast<std::intptr_t>(h));
  }

  File CreateNew(const char* path) override {
    File file = DiskFile(CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsOpen() ? std::move(file) : Failed();
  }

  std::int64_t SizeOf(const File& file) override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(H(file), &size)) return -1;
    return size.QuadPart;
  }

  bool IdentityOf(const File& file, FileIdentity& identity) override {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(H(file), &info)) return Failed(), false;
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    identity.lastWrite = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    return true;
  }

  std::int64_t ReadSome(const File& file, void* buffer, std::size_t size) override {
    DWORD got = 0;
    const DWORD want = size > kMaxCall ? kMaxCall : static_cast<DWORD>(size);
    WriteEachPage(buffer, want);
    if (!ReadFile(H(file), buffer, want, &got, nullptr)) {
      if (GetLastError() == ERROR_BROKEN_PIPE) return 0;  // a pipe's writer closed it: its end
      return Failed(), -1;
    }
    return got;
  }

  bool WriteAll(const File& file, const void* data, std::size_t size) override {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      const DWORD want = size > kMaxCall ? kMaxCall : static_cast<DWORD>(size);
      DWORD put = 0;
      if (!WriteFile(H(file), p, want, &put, nullptr) || put == 0) return Failed(), false;
      p += put;
      size -= put;
    }
    return true;
  }

  // The write position moved to offset, then written as WriteAll writes.
  // Measured under Wine: the 7,000 writes of a 200 MB file that grows took
  // 0.4 s naming their offset (OVERLAPPED), the whole run 0.37 s this way.
  bool WriteAt(const File& file, std::int64_t offset, const void* data, std::size_t size) override {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    if (!SetFilePointerEx(H(file), at, nullptr, FILE_BEGIN)) return Failed(), false;
    return WriteAll(file, data, size);
  }

  bool Flush(const File& file) override { return FlushFileBuffers(H(file)) != 0 || (Failed(), false); }

  bool SetLength(const File& file, std::int64_t length) override {
    LARGE_INTEGER at;
    at.QuadPart = length;
    return SetFilePointerEx(H(file), at, nullptr, FILE_BEGIN) && SetEndOfFile(H(file));
  }

  bool Close(File& file) override {
    if (!file.IsOpen()) return true;
    return CloseHandle(reinterpret_cast<HANDLE>(file.Release())) != 0 || (Failed(), false);
  }

  bool Exists(const char* path) override {
    return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  bool Remove(const char* path) override { return DeleteFileW(SystemPath(path).c_str()) != 0 || (Failed(), false); }

  // A link at to is replaced as a name; a read-only file there is refused.
  bool MoveOver(const char* from, const char* to) override {
    return MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0 || (Failed(), false);
  }

  // No sharing: no other handle reaches the file before its rights are
  // set. The handle may set them: WRITE_DAC, WRITE_OWNER.
  File CreatePrivate(const char* path) override {
    OwnOnlyDescriptor own;
    if (!own.Get()) return Failed();
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, own.Get(), FALSE};
    File file = DiskFile(CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE | READ_CONTROL | WRITE_DAC | WRITE_OWNER, 0,
                                     &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsOpen() ? std::move(file) : Failed();
  }

  // The descriptor is copied as it is, its DACL's inherited entries and its
  // protection with it (SetKernelObjectSecurity; SetSecurityInfo would
  // derive the inherited entries from the folder again, which need not
  // give what the file had). Owner and group go first, and may be refused
  // (a user may give a file no owner but himself): the DACL still says who
  // reaches it. A volume without security (FAT) has none to copy.
  bool CopyAccessRights(const File& from, const File& to) override {
    std::vector<DWORD_PTR> descriptor(64);
    if (!ReadSecurity(H(from), descriptor)) {
      const DWORD code = GetLastError();
      return code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION || (Failed(static_cast<int>(code)), false);
    }
    const PSECURITY_DESCRIPTOR read = descriptor.data();
    if (!SetKernelObjectSecurity(H(to), OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, read))
      SetKernelObjectSecurity(H(to), GROUP_SECURITY_INFORMATION, read);
    return SetKernelObjectSecurity(H(to), DACL_SECURITY_INFORMATION, read) != 0 || (Failed(), false);
  }

  // Through the folder's own handle, in fetches of 64 KiB: each entry
  // comes with its file's index (FileIdBothDirectoryInfo), so files are
  // told apart without an open of each (which under Wine takes about
  // 0.8 ms: 80 s for 100,000 files). A file system that does not give that
  // class is searched by name. A drive root holds no . and .., so an empty
  // one lists nothing: that is an empty folder, not a failure. (Wine shows
  // a unix link to a file as the file it leads to, indexed by that file's
  // inode: on the folder's volume unless the link leads to another unix
  // file system.)
  bool ListFolder(const char* path, std::vector<FolderEntry>& entries) override {
    entries.clear();
    const HANDLE folder = CreateFileW(SystemPath(path).c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return Failed(), false;
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(folder, FileBasicInfo, &basic, sizeof basic)) {
      Failed();
      CloseHandle(folder);
      return false;
    }
    if (!(basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      CloseHandle(folder);
      return Failed(ERROR_DIRECTORY), false;
    }
    std::vector<LONGLONG> buffer(kListingBytes / sizeof(LONGLONG));  // the entries' alignment
    FILE_INFO_BY_HANDLE_CLASS fetch = FileIdBothDirectoryRestartInfo;
    DWORD code = ERROR_SUCCESS;
    for (;; fetch = FileIdBothDirectoryInfo) {
      if (!GetFileInformationByHandleEx(folder, fetch, buffer.data(), kListingBytes)) {
        code = GetLastError();
        break;
      }
      const char* at = reinterpret_cast<const char*>(buffer.data());
      for (;;) {
        const FILE_ID_BOTH_DIR_INFO& info = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
        const std::size_t length = info.FileNameLength / sizeof(wchar_t);
        if (!IsDotOrDotDot(info.FileName, length)) {
          // EaSize holds the reparse tag of a reparse point.
          FolderEntry entry = EntryOf(PathFromWide(std::wstring(info.FileName, length)), info.FileAttributes,
                                      info.EaSize);
          // A reparse point's index is its own, not that of what it leads to.
          entry.indexed = entry.kind == EntryKind::File && !(info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                          info.FileId.QuadPart != 0;
          if (entry.indexed) entry.index = static_cast<std::uint64_t>(info.FileId.QuadPart);
          entries.push_back(std::move(entry));
        }
        if (info.NextEntryOffset == 0) break;
        at += info.NextEntryOffset;
      }
    }
    CloseHandle(folder);
    const bool first = fetch == FileIdBothDirectoryRestartInfo;
    if (code == ERROR_NO_MORE_FILES || (first && code == ERROR_FILE_NOT_FOUND)) return true;
    entries.clear();
    if (first && ClassNotOffered(code)) return SearchFolder(path, entries);
    return Failed(static_cast<int>(code)), false;
  }

  // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS; no access asked,
  // so a file or folder that cannot be read still tells who it is.
  bool PathIdentity(const char* path, std::uint64_t& volume, std::uint64_t& index) override {
    const HANDLE h = CreateFileW(SystemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!known) return false;
    volume = info.dwVolumeSerialNumber;
    index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
  }

  PathEncoding LookUpEncoding() const override { return PathEncoding::Utf8; }

  // One search, closed at once; only its first entry counts. cFileName is
  // the stored long name, never the short alias. An ill-formed path gives an
  // empty system path, which finds nothing.
  bool FindFirstName(const std::string& path, std::string& name) override {
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(SystemPath(path).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    data.cFileName[MAX_PATH - 1] = L'\0';
    name = PathFromWide(data.cFileName);
    return true;
  }

  bool MakeAbsolute(const std::string& path, std::string& absolute) override {
    return MakeAbsolutePath(path, absolute);
  }

  // FILETIME's count: 100-nanosecond steps since 1601.
  bool GetLastWriteTime(const char* path, std::int64_t* time) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) return Failed(), false;
    *time = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                      data.ftLastWriteTime.dwLowDateTime);
    return true;
  }

  bool SetLastWriteTime(const char* path, std::int64_t time) override {
    const HANDLE h = CreateFileW(SystemPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failed(), false;
    FILETIME written;
    written.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time) & 0xFFFFFFFFu);
    written.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time) >> 32);
    const bool set = SetFileTime(h, nullptr, nullptr, &written) != 0;
    if (!set) Failed();
    CloseHandle(h);
    return set;
  }

  int LastError() const override { return lastError_; }

 private:
  // Records why a call failed (the thread's last error unless given);
  // gives the failed open's result.
  File Failed(int code = static_cast<int>(GetLastError())) {
    lastError_ = code;
    return File();
  }

  // The listing by a search over folder\*, in large fetches, for a file
  // system that lists no indexes: its files are not indexed.
  bool SearchFolder(const char* path, std::vector<FolderEntry>& entries) {
    std::string pattern = path;
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileExW(SystemPath(pattern).c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      return code == ERROR_FILE_NOT_FOUND || (Failed(static_cast<int>(code)), false);
    }
    do {
      if (IsDotOrDotDot(data.cFileName, wcslen(data.cFileName))) continue;
      entries.push_back(EntryOf(PathFromWide(data.cFileName), data.dwFileAttributes, data.dwReserved0));
    } while (FindNextFileW(search, &data));
    const DWORD code = GetLastError();
    FindClose(search);
    if (code != ERROR_NO_MORE_FILES) return entries.clear(), Failed(static_cast<int>(code)), false;
    return true;
  }

  static constexpr DWORD kListingBytes = 64 * 1024;

  int lastError_ = 0;
};

}  // namespace

void File::CloseQuietly() {
  if (IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(Release()));
}

FileSystem& SystemFileSystem() {
  static Win32FileSystem files;
  return files;
}

std::string ErrorText(int code) {
  if (code == kNotARegularFile) return "not a regular file";
  if (code == 0) return std::string();
  wchar_t* message = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring wide = n > 0 && message ? std::wstring(message, n) : std::wstring();
  if (message) LocalFree(message);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' ||
                           wide.back() == L'.'))
    wide.pop_back();
  if (wide.empty()) return "error " + std::to_string(code);
  // UTF-8, as the paths beside it are.
  return PathFromWide(wide);
}

}  // namespace fileio
