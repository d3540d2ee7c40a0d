// A file held open by another program (a second process: hold_file.exe,
// built beside this test) in the middle of a list. Shared for reading only,
// it can be read but not rewritten; shared not at all, not even read.
// Either way the run stops at it, it keeps its bytes, and the files after
// it are untouched. Windows only: POSIX has no share modes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/badinput/BadInputSupport.h"

namespace {

// hold_file.exe, holding path from construction to destruction.
class OtherProgram {
 public:
  OtherProgram(const std::string& path, const char* share) {
    const std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count_);
    const std::string readyName = "solmina-hold-ready-" + tag;
    const std::string releaseName = "solmina-hold-release-" + tag;
    ready_ = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
    release_ = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
    std::string commandLine = "\"" + HelperPath() + "\" \"" + path + "\" " + share + " " +
                              readyName + " " + releaseName;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    started_ = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process_);
  }

  ~OtherProgram() {
    if (!started_) return;
    SetEvent(release_);
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0)
      TerminateProcess(process_.hProcess, 4);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    CloseHandle(ready_);
    CloseHandle(release_);
  }

  // Waits until the file is held; false when the program could not hold it.
  ::testing::AssertionResult Holding() const {
    if (!started_) return ::testing::AssertionFailure() << "cannot start " << HelperPath();
    HANDLE either[] = {ready_, process_.hProcess};
    const DWORD which = WaitForMultipleObjects(2, either, FALSE, 20000);
    if (which == WAIT_OBJECT_0) return ::testing::AssertionSuccess();
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return ::testing::AssertionFailure() << "the other program does not hold the file (exit code "
                                         << code << ")";
  }

 private:
  static std::string HelperPath() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self, n);
    return path.substr(0, path.find_last_of("\\/") + 1) + "hold_file.exe";
  }

  static inline int count_ = 0;
  HANDLE ready_ = nullptr, release_ = nullptr;
  PROCESS_INFORMATION process_ = {};
  bool started_ = false;
};

struct HeldCase {
  const char* name;
  const char* share;  // as hold_file.exe takes it
  FailureKind kind;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldFile : public badinput::GoodBadGood, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldFile, StopsTheRunAndStaysWhole) {
  const HeldCase& c = GetParam();
  const std::string held = Put("held.txt", "xa\r\nya\n");
  RecordingSink sink;
  {
    OtherProgram other(held, c.share);
    ASSERT_TRUE(other.Holding());
    sink = RunWithInTheMiddle(held);
  }
  ExpectStoppedAtTheMiddle(sink, c.kind);
  EXPECT_EQ(Bytes(held), "xa\r\nya\n");
}

INSTANTIATE_TEST_SUITE_P(
    ByAnotherProcess, HeldFile,
    ::testing::Values(HeldCase{"SharedForReading", "read", FailureKind::CannotOpenForWriting},
                      HeldCase{"NotShared", "none", FailureKind::CannotOpenForReading}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
