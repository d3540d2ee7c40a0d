// Backups of the files a run rewrites (RunOptions::backupSuffix): each is the
// file's bytes before, byte for byte; files that keep their bytes, files that
// are not text and dry runs get none; an old backup is replaced whole, and
// kept when the new one cannot be written; a link in its place is replaced,
// never followed; a
// backup that cannot be written leaves its file untouched and is reported
// as a failure at opening, so a run that keeps going goes on. A backup has
// its file's access rights (mode, owner and group where they may be given,
// the ACL; the DACL on Windows) from before its first byte, and is not
// written when it cannot have them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/RunTestSupport.h"

#ifdef _WIN32
#include <windows.h>
#include <sddl.h>

#include "textfile/PathText.h"
#else
#include <cstdio>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include "tests/common/InChild.h"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class Backup : public ScratchFolderTest {
 protected:
  RecordingSink Run(const std::vector<std::string>& paths, const std::string& search,
                    const std::string& replacement, bool keepGoing = false, bool dryRun = false) {
    RecordingSink sink;
    RunOptions options(files_);
    options.backupSuffix = ".orig";
    options.keepGoing = keepGoing;
    options.dryRun = dryRun;
    RunReplace(VectorList(paths), PairSet::FromTyped(search, replacement), sink, options);
    return sink;
  }
};

struct BackupCase {
  const char* name;
  std::string bytes;
  std::string search, replacement;
  bool backedUp;
};

void PrintTo(const BackupCase& c, std::ostream* os) { *os << c.name; }

class BackupOneFile : public Backup, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(BackupOneFile, HoldsTheOriginalExactlyWhenTheFileChanges) {
  const BackupCase& c = GetParam();
  const std::string path = Put("f.txt", c.bytes);
  const RecordingSink sink = Run({path}, c.search, c.replacement);
  ASSERT_EQ(sink.order, "D");
  EXPECT_EQ(sink.done[0].changed, c.backedUp) << "a backup exactly for the files that change";
  EXPECT_EQ(Bytes(path), reference::FileAfterRun(c.bytes, c.search, c.replacement).text);
  EXPECT_EQ(fs::exists(path + ".orig"), c.backedUp);
  if (c.backedUp) {
    EXPECT_EQ(Bytes(path + ".orig"), c.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BackupOneFile,
    ::testing::Values(
        BackupCase{"CrLf", "xa\r\nay\r\n", "a", "b", true},
        BackupCase{"LfOnly", "xa\nay", "a", "b", true},
        BackupCase{"LoneCrOnlyNormalised", "x\ry\r\n", "q", "z", true},
        BackupCase{"EndMarkerCut", "a\r\n\x1A" "rest", "a", "b", true},
        BackupCase{"NoMatch", "abc\r\n", "q", "z", false},
        BackupCase{"SameReplacement", "abc\r\n", "a", "a", false},
        BackupCase{"EmptySearchInTextForm", "abc\r\n", "", "z", false},
        BackupCase{"EmptyFile", "", "a", "b", false},
        BackupCase{"NotText", "a\0a"s, "a", "b", false}),
    [](const ::testing::TestParamInfo<BackupCase>& info) { return std::string(info.param.name); });

TEST_F(Backup, ADryRunWritesNone) {
  const std::string path = Put("f.txt", "a\n");
  Run({path}, "a", "b", false, /*dryRun=*/true);
  EXPECT_FALSE(fs::exists(path + ".orig"));
  EXPECT_EQ(Bytes(path), "a\n");
}

TEST_F(Backup, AnOldBackupIsReplacedWhole) {
  const std::string path = Put("f.txt", "a\r\n");
  Put("f.txt.orig", "an older and much longer backup\r\n");
  Run({path}, "a", "b");
  EXPECT_EQ(Bytes(path + ".orig"), "a\r\n");
}

// Listed twice, the second rewrite backs up the bytes the first one left,
// as `sed -i.orig` does with a file named twice.
TEST_F(Backup, AFileListedTwiceKeepsTheBytesOfItsLastRewrite) {
  const std::string path = Put("f.txt", "a\n");
  Run({path, path}, "a", "ab");
  EXPECT_EQ(Bytes(path), "abb\r\n");
  EXPECT_EQ(Bytes(path + ".orig"), "ab\r\n");
}

// A folder where the backup should go, then a write that fails part way:
// the file stays as it was, no half backup is left, and with keep-going
// the next file is done with its backup.
TEST_F(Backup, ABackupThatCannotBeWrittenLeavesItsFileUntouched) {
  for (const bool folderInTheWay : {true, false}) {
    SCOPED_TRACE(folderInTheWay ? "folder in the way" : "write fails");
    const std::string path = Put("f.txt", "a\n"), next = Put("g.txt", "a\n");
    fs::remove_all(path + ".orig");
    fs::remove(next + ".orig");
    if (folderInTheWay) fs::create_directory(path + ".orig");
    else files_.FailWritesAfter(1, 1);
    const RecordingSink sink = Run({path, next}, "a", "b", /*keepGoing=*/true);
    files_.StopFailingWrites();
    ASSERT_EQ(sink.order, "FD");
    EXPECT_EQ(sink.failed[0].kind, FailureKind::BackupFailed);
    EXPECT_TRUE(LeftFileUntouched(sink.failed[0].kind));
    EXPECT_EQ(sink.failed[0].backupPath, path + ".orig");
    EXPECT_EQ(Bytes(path), "a\n");
    EXPECT_EQ(fs::is_directory(path + ".orig"), folderInTheWay);
    if (!folderInTheWay) {
      EXPECT_FALSE(fs::exists(path + ".orig")) << "a half backup was left";
    }
    EXPECT_FALSE(fs::exists(path + ".orig.solmina-new")) << "the new backup was left";
    EXPECT_EQ(Bytes(next), "b\r\n");
    EXPECT_EQ(Bytes(next + ".orig"), "a\n");
  }
}

// No file is left in the folder but the listed ones and their backups.
std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A disk that fills while the backup is written: the older backup is kept
// whole, the file is untouched, and no part of the new backup is left.
TEST_F(Backup, AFullDiskKeepsTheOlderBackup) {
  const std::string path = Put("f.txt", "a\n");
  Put("f.txt.orig", "an older backup\r\n");
  files_.FailWritesAfter(1, 1);
  const RecordingSink sink = Run({path}, "a", "b");
  files_.StopFailingWrites();
  ASSERT_EQ(sink.order, "F");
  EXPECT_EQ(sink.failed[0].kind, FailureKind::BackupFailed);
  EXPECT_EQ(Bytes(path + ".orig"), "an older backup\r\n");
  EXPECT_EQ(Bytes(path), "a\n");
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"f.txt", "f.txt.orig"}));
}

// A link where the backup goes is replaced by the backup, as `sed -i`
// replaces it; what it points to, the file itself included, is untouched.
TEST_F(Backup, ALinkAtTheBackupIsReplacedNeverFollowed) {
  const std::string path = Put("f.txt", "a\n"), other = Put("other.txt", "other\n");
  for (const std::string& target : {other, path}) {
    SCOPED_TRACE(target);
    Put("f.txt", "a\n");
    fs::remove(path + ".orig");
    try {
      fs::create_symlink(target, path + ".orig");
    } catch (const fs::filesystem_error& e) {
      GTEST_SKIP() << "no links here: " << e.what();
    }
    const RecordingSink sink = Run({path}, "a", "b");
    ASSERT_EQ(sink.order, "D");
    EXPECT_FALSE(fs::is_symlink(path + ".orig"));
    EXPECT_EQ(Bytes(path + ".orig"), "a\n");
    EXPECT_EQ(Bytes(path), "b\r\n");
    EXPECT_EQ(Bytes(other), "other\n");
  }
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"f.txt", "f.txt.orig", "other.txt"}));
}

TEST_F(Backup, WithoutKeepGoingTheRunStopsAtAFailedBackup) {
  const std::string path = Put("f.txt", "a\n"), next = Put("g.txt", "a\n");
  fs::create_directory(path + ".orig");
  const RecordingSink sink = Run({path, next}, "a", "b");
  EXPECT_EQ(sink.order, "F");
  EXPECT_EQ(Bytes(next), "a\n");
  EXPECT_FALSE(fs::exists(next + ".orig"));
}

// A backup that cannot be given its file's rights is not written: the
// file and the older backup stay, no new file is left, and the run reports
// the failed backup with the system's reason.
TEST_F(Backup, ABackupThatCannotTakeTheFilesRightsIsNotWritten) {
  const std::string path = Put("f.txt", "a\n");
  Put("f.txt.orig", "an older backup\r\n");
  files_.RefuseAccessRights();
  const RecordingSink sink = Run({path}, "a", "b");
  ASSERT_EQ(sink.order, "F");
  EXPECT_EQ(sink.failed[0].kind, FailureKind::BackupFailed);
  EXPECT_EQ(sink.failed[0].backupPath, path + ".orig");
  EXPECT_EQ(sink.failed[0].systemError, FaultyFileSystem::kAccessDenied);
  EXPECT_EQ(Bytes(path), "a\n");
  EXPECT_EQ(Bytes(path + ".orig"), "an older backup\r\n");
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"f.txt", "f.txt.orig"}));
}

#ifdef _WIN32

// The SDDL form of a security descriptor's owner, group and DACL.
std::wstring Sddl(PSECURITY_DESCRIPTOR descriptor) {
  wchar_t* text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
          &text, nullptr))
    return L"(no descriptor)";
  std::wstring sddl = text;
  LocalFree(text);
  return sddl;
}

// The owner, group and DACL of the file at path, as SDDL.
std::wstring SecurityOf(const std::string& path) {
  constexpr SECURITY_INFORMATION kParts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  const std::wstring wide = fileio::SystemPath(path);
  DWORD size = 0;
  GetFileSecurityW(wide.c_str(), kParts, nullptr, 0, &size);
  std::vector<DWORD_PTR> descriptor(size / sizeof(DWORD_PTR) + 1);
  if (!GetFileSecurityW(wide.c_str(), kParts, descriptor.data(), size, &size)) return L"(unreadable)";
  return Sddl(descriptor.data());
}

// The user this process runs as, as an SDDL SID.
std::wstring UserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<DWORD_PTR> user(size / sizeof(DWORD_PTR) + 1);
  const bool known = GetTokenInformation(token, TokenUser, user.data(), size, &size) != 0;
  CloseHandle(token);
  wchar_t* text = nullptr;
  if (!known || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text)) return L"";
  std::wstring sid = text;
  LocalFree(text);
  return sid;
}

// Gives the file at path the DACL written in SDDL, {user} standing for
// this process's user; false when it could not.
bool SetDacl(const std::string& path, std::wstring dacl) {
  const std::size_t at = dacl.find(L"{user}");
  if (at != std::wstring::npos) dacl.replace(at, 6, UserSid());
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(dacl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return false;
  const bool set = SetFileSecurityW(fileio::SystemPath(path).c_str(), DACL_SECURITY_INFORMATION, descriptor) != 0;
  LocalFree(descriptor);
  return set;
}

// Protected DACLs that no new file of the folder gets (Wine shows a DACL
// as the POSIX mode it maps to: these two map to modes of their own).
TEST_F(Backup, TheBackupHasTheFilesSecurityDescriptor) {
  const std::wstring plain = SecurityOf(Put("plain.txt", "a\n"));
  for (const wchar_t* dacl : {L"D:P(A;;FA;;;{user})", L"D:P(A;;FA;;;{user})(A;;FA;;;WD)"}) {
    const std::string path = Put("f.txt", "a\n");
    ASSERT_TRUE(SetDacl(path, dacl)) << GetLastError();
    const std::wstring original = SecurityOf(path);
    SCOPED_TRACE(std::string(original.begin(), original.end()));
    ASSERT_NE(original, plain) << "the DACL did not take";
    const RecordingSink sink = Run({path}, "a", "b");
    ASSERT_EQ(sink.order, "D");
    EXPECT_EQ(SecurityOf(path + ".orig"), original);
    EXPECT_EQ(Bytes(path + ".orig"), "a\n");
    SetDacl(path, L"D:P(A;;FA;;;WD)");
    SetDacl(path + ".orig", L"D:P(A;;FA;;;WD)");
  }
}

// Until it has the file's rights the new backup is empty, no one but this
// user (and the system) is let in, and no other handle may read it; they
// are given again once it is whole.
TEST_F(Backup, TheNewBackupIsPrivateAndEmptyUntilItHasTheFilesRights) {
  const std::string path = Put("f.txt", "a\n");
  const std::wstring fresh = fileio::SystemPath(path + ".orig.solmina-new");
  std::vector<std::int64_t> sizes;  // of the new backup, at each copy of the rights
  files_.beforeCopyAccessRights = [&](const fileio::File&, const fileio::File& to) {
    sizes.push_back(files_.SizeOf(to));
    if (sizes.size() > 1) return;
    HANDLE h = reinterpret_cast<HANDLE>(to.Handle());
    DWORD size = 0;
    GetKernelObjectSecurity(h, DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<DWORD_PTR> descriptor(size / sizeof(DWORD_PTR) + 1);
    ASSERT_TRUE(GetKernelObjectSecurity(h, DACL_SECURITY_INFORMATION, descriptor.data(), size, &size));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor.data(), &present, &dacl, &defaulted));
    ASSERT_TRUE(present && dacl) << "a null DACL lets everyone in";
    const std::wstring user = UserSid();
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      ACCESS_ALLOWED_ACE* ace = nullptr;
      ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
      ASSERT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
      wchar_t* sid = nullptr;
      ASSERT_TRUE(ConvertSidToStringSidW(&ace->SidStart, &sid));
      const std::wstring who = sid;
      LocalFree(sid);
      EXPECT_TRUE(who == user || who == L"S-1-5-18") << std::string(who.begin(), who.end());
    }
    const HANDLE other = CreateFileW(fresh.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE) << "another handle could read the new backup";
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  };
  const RecordingSink sink = Run({path}, "a", "b");
  EXPECT_EQ(sizes, (std::vector<std::int64_t>{0, 2}));
  EXPECT_EQ(sink.order, "D");
  EXPECT_EQ(Bytes(path + ".orig"), "a\n");
}

#else

// Runs body in a forked child that has become the user nobody (group
// nobody, also a member of group), and returns what it returned;
// "child failed" when the child could not become nobody or report.
std::string AsNobody(gid_t group, const std::function<std::string()>& body) {
  return InChild([group] { return setgroups(1, &group) == 0 && setgid(65534) == 0 && setuid(65534) == 0; }, body);
}

constexpr gid_t kGroup = 4242;  // a group nobody is made a member of
constexpr uid_t kUser = 1234;   // a user who is neither root nor nobody

// Linux keeps an access ACL in an attribute: version 2, then each entry as
// a 16-bit tag and permissions and a 32-bit id, little-endian, in order of
// tag and id.
enum AclTag : unsigned { kUserObj = 1, kNamedUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20 };
struct AclEntry {
  unsigned tag, permissions, id;
};
std::string AclBytes(const std::vector<AclEntry>& entries) {
  std::string bytes("\x02\0\0\0", 4);
  for (const AclEntry& e : entries)
    for (const auto& [value, width] : {std::pair{e.tag, 2}, {e.permissions, 2}, {e.id, 4}})
      for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}
constexpr unsigned kNoId = 0xFFFFFFFF;
// rw for the owner, r for kUser, nothing for the group and the others.
const std::string kAclNamingAUser = AclBytes(
    {{kUserObj, 6, kNoId}, {kNamedUser, 4, kUser}, {kGroupObj, 0, kNoId}, {kMask, 4, kNoId}, {kOther, 0, kNoId}});
// Also rw for nobody, r for the group.
const std::string kAclLettingNobodyWrite = AclBytes({{kUserObj, 6, kNoId}, {kNamedUser, 6, 65534},
                                                     {kGroupObj, 4, kNoId}, {kMask, 6, kNoId}, {kOther, 0, kNoId}});

// The access ACL of the file at path, "" when it has none; "unsupported"
// where the file system keeps none.
std::string AclOf(const std::string& path) {
#ifdef __linux__
  char bytes[512];
  const ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", bytes, sizeof bytes);
  if (n >= 0) return std::string(bytes, static_cast<std::size_t>(n));
  return errno == ENOTSUP ? "unsupported" : "";
#else
  (void)path;
  return "unsupported";
#endif
}

bool SetAcl(const std::string& path, const char* name, const std::string& acl) {
#ifdef __linux__
  return setxattr(path.c_str(), name, acl.data(), acl.size(), 0) == 0;
#else
  (void)path, (void)name, (void)acl;
  return false;
#endif
}

// A file's owner, group and permission bits ("uid:gid mode" in octal),
// " acl" when it has an access ACL; "none" when nothing is there.
std::string RightsOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "none";
  char text[64];
  std::snprintf(text, sizeof text, "%u:%u %04o", static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_gid),
                static_cast<unsigned>(st.st_mode & 07777));
  const std::string acl = AclOf(path);
  return std::string(text) + (acl.empty() || acl == "unsupported" ? "" : " acl");
}

struct RightsCase {
  const char* name;
  uid_t uid;
  gid_t gid;
  mode_t mode;
  std::string acl;     // the file's access ACL; "" none
  const char* backup;  // the backup's rights, as RightsOf tells them
};

void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }

class BackupRights : public Backup, public ::testing::WithParamInterface<RightsCase> {
 protected:
  // The file of the case, given its owner, group, mode and ACL by root.
  std::string PutCase(const RightsCase& c) {
    const std::string path = Put(std::string(c.name) + ".txt", "a\n");
    EXPECT_EQ(chown(path.c_str(), c.uid, c.gid), 0);
    if (!c.acl.empty() && !SetAcl(path, "system.posix_acl_access", c.acl)) return "";
    EXPECT_EQ(chmod(path.c_str(), c.mode), 0);  // after chown, which clears the set-ID bits
    return path;
  }
  // The rights and bytes of the backup a run as the running user leaves.
  std::string BackUp(const std::string& path) {
    Run({path}, "a", "b");
    return RightsOf(path + ".orig") + (Bytes(path + ".orig") == "a\n" ? "" : " (bytes differ)");
  }
};

// Root may give the backup any owner and group: it has the file's own.
class BackupRightsAsRoot : public BackupRights {};

TEST_P(BackupRightsAsRoot, AreTheFilesOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give files to others";
  const RightsCase& c = GetParam();
  const std::string path = PutCase(c);
  if (path.empty()) GTEST_SKIP() << "no ACLs here";
  EXPECT_EQ(BackUp(path), c.backup);
  if (!c.acl.empty()) {
    EXPECT_EQ(AclOf(path + ".orig"), c.acl);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BackupRightsAsRoot,
    ::testing::Values(RightsCase{"Private", 0, 0, 0600, "", "0:0 0600"},
                      RightsCase{"AnotherUsersReadByItsGroup", kUser, kGroup, 0640, "", "1234:4242 0640"},
                      RightsCase{"Program", kUser, kGroup, 0755, "", "1234:4242 0755"},
                      RightsCase{"SetUserIdProgram", kUser, kGroup, 04755, "", "1234:4242 4755"},
                      RightsCase{"SetGroupIdAndSticky", kUser, kGroup, 03770, "", "1234:4242 3770"},
                      RightsCase{"NoPermissionAtAll", kUser, kGroup, 0, "", "1234:4242 0000"},
                      RightsCase{"AclNamingAUser", kUser, kGroup, 0640, kAclNamingAUser, "1234:4242 0640 acl"}),
    [](const ::testing::TestParamInfo<RightsCase>& info) { return std::string(info.param.name); });

// An ordinary user (nobody, also in kGroup) keeps its own files' owner, and
// a group it is in; another's file it may write becomes its own, and a group it cannot
// give takes the group's bits and set-group-ID with it (set-user-ID goes
// with an owner not kept), so no one new is let in. An ACL's entries go
// with the group's bits, which are its mask.
class BackupRightsAsOrdinaryUser : public BackupRights {};

TEST_P(BackupRightsAsOrdinaryUser, AreNeverWiderThanTheFilesOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to become nobody";
  const RightsCase& c = GetParam();
  const std::string path = PutCase(c);
  if (path.empty()) GTEST_SKIP() << "no ACLs here";
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  EXPECT_EQ(AsNobody(kGroup, [&] { return BackUp(path); }), c.backup);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BackupRightsAsOrdinaryUser,
    ::testing::Values(
        RightsCase{"OwnPrivate", 65534, 65534, 0600, "", "65534:65534 0600"},
        RightsCase{"OwnOfItsOtherGroup", 65534, kGroup, 02750, "", "65534:4242 2750"},
        RightsCase{"OwnSetUserIdProgram", 65534, 65534, 04755, "", "65534:65534 4755"},
        // A file it may only read is not rewritten, so it gets no backup either.
        RightsCase{"RootsItMayOnlyRead", 0, 0, 0644, "", "none (bytes differ)"},
        RightsCase{"RootsWritableByAll", 0, 0, 0646, "", "65534:65534 0606"},
        RightsCase{"RootsOfItsOtherGroup", 0, kGroup, 0660, "", "65534:4242 0660"},
        RightsCase{"RootsSetIdProgram", 0, 0, 06757, "", "65534:65534 0707"},
        RightsCase{"RootsSetUserIdProgramOfItsGroup", 0, kGroup, 04770, "", "65534:4242 0770"},
        RightsCase{"RootsWrittenThroughItsAcl", 0, 0, 0660, kAclLettingNobodyWrite, "65534:65534 0600 acl"}),
    [](const ::testing::TestParamInfo<RightsCase>& info) { return std::string(info.param.name); });

#ifdef __linux__
// A folder's default ACL, which a new file inherits, does not reach the
// backup of a file that has no ACL of its own.
TEST_F(Backup, AFoldersDefaultAclDoesNotOpenTheBackup) {
  const std::string folder = PathOf("shared");
  fs::create_directory(folder);
  const std::string inherited = AclBytes(
      {{kUserObj, 7, kNoId}, {kNamedUser, 6, kUser}, {kGroupObj, 5, kNoId}, {kMask, 7, kNoId}, {kOther, 0, kNoId}});
  if (!SetAcl(folder, "system.posix_acl_default", inherited)) GTEST_SKIP() << "no ACLs here";
  const std::string path = Put("shared/f.txt", "a\n");
  ASSERT_NE(AclOf(path), "") << "the folder's ACL was not inherited";
  ASSERT_EQ(removexattr(path.c_str(), "system.posix_acl_access"), 0);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const std::string own = RightsOf(path);
  Run({path}, "a", "b");
  EXPECT_EQ(RightsOf(path + ".orig"), own);
}
#endif

// Until it has the file's rights the new backup is empty and only its
// owner may open it, whatever the umask; they are given again once it is
// whole (a write may have cleared its set-ID bits).
TEST_F(Backup, TheNewBackupIsPrivateAndEmptyUntilItHasTheFilesRights) {
  const std::string path = Put("f.txt", "a\n");
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  const mode_t mask = umask(0);
  std::vector<std::int64_t> sizes;  // of the new backup, at each copy of the rights
  files_.beforeCopyAccessRights = [&](const fileio::File&, const fileio::File& to) {
    sizes.push_back(files_.SizeOf(to));
    struct stat st;
    ASSERT_EQ(fstat(static_cast<int>(to.Handle()), &st), 0);
    if (sizes.size() == 1) {
      EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
  };
  const RecordingSink sink = Run({path}, "a", "b");
  umask(mask);
  EXPECT_EQ(sizes, (std::vector<std::int64_t>{0, 2}));
  EXPECT_EQ(sink.order, "D");
  EXPECT_EQ(Bytes(path + ".orig"), "a\n");
  EXPECT_EQ(RightsOf(path + ".orig"), RightsOf(path));
}

#endif

}  // namespace
