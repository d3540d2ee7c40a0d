// terminate_after.exe: a program ended from outside in the middle of its
// run, as Task Manager's End Task or a crash ends it: TerminateProcess, no
// handler of the program's own runs.
//
//   terminate_after.exe <delay in ms> <program> [argument...]
//
// Starts the program, waits the delay (or until it ends), then terminates
// it with exit code 1. Exit code: 0 when it was terminated, 3 when it had
// ended before the delay, 125 when this tool failed (bad command line, the
// program could not be started).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The argument as the program's command line takes it again.
std::wstring Quoted(const wchar_t* argument) {
  std::wstring quoted = L"\"";
  for (const wchar_t* p = argument; *p; ++p) {
    if (*p == L'"') quoted += L'\\';
    quoted += *p;
  }
  return quoted + L"\"";
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args || count < 3) {
    std::fprintf(stderr, "usage: terminate_after.exe <delay in ms> <program> [argument...]\n");
    return 125;
  }
  const DWORD delay = static_cast<DWORD>(std::wcstoul(args[1], nullptr, 10));
  std::wstring line;
  for (int i = 2; i < count; ++i) line += (i > 2 ? L" " : L"") + Quoted(args[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "terminate_after.exe: cannot start the program (error %lu)\n", GetLastError());
    return 125;
  }
  if (WaitForSingleObject(process.hProcess, delay) == WAIT_OBJECT_0) return 3;
  TerminateProcess(process.hProcess, 1);
  WaitForSingleObject(process.hProcess, INFINITE);
  return 0;
}
