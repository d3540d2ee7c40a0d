// console_stop.exe: a console control event sent to a program in the middle
// of its run, for the tests of how a run is stopped from outside.
//
//   console_stop.exe <c|break|close> <delay in ms> <program> [argument...]
//
// Starts the program on this console, waits the delay (or until it ends),
// then hands it Ctrl+C, Ctrl+Break or the console's closing the way the
// system itself does: a thread started in the program at kernelbase's
// CtrlRoutine with the event as its argument. That reaches the program's
// console control handlers as a real key press or a closed window does,
// where GenerateConsoleCtrlEvent cannot be used (Wine without a console
// window fails it). System DLLs lie at the same address in every process,
// so the routine's address here is its address there.
//
// After a close Windows ends the process as soon as the routine returns
// from the handlers; Wine lets it run on. So that a handler that returns
// too early is seen under Wine too, a program still running a moment after
// the routine's thread ended is ended here (exit code 0xC000013A, as by an
// unhandled Ctrl+C) with the message "its close handler returned". Windows' own limit on the time a close handler may take (some
// seconds) is not played.
//
// Exit code: the program's own; 124 when it did not end within ten minutes
// (it is then killed), 125 when this tool failed (bad command line, the
// program could not be started, the event could not be sent). A line on
// standard error says when the program had ended before the delay, or else
// how long it ran on after the event was sent ("ended N ms after the
// event"): a program that ends 0 at once may have been past its last look
// for a stop; one that runs on long did not heed it.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

constexpr int kExitTimedOut = 124;
constexpr int kExitToolFailed = 125;
constexpr DWORD kLongestWaitMs = 600000;
// A process whose last thread is ending: the time its end may take to show.
constexpr DWORD kEndShowsWithinMs = 500;
constexpr DWORD kEndedByTheSystem = 0xC000013A;  // STATUS_CONTROL_C_EXIT

// One argument quoted for CommandLineToArgvW and the C runtime: in quotes,
// each run of backslashes before a quote (or the end) doubled, each quote
// escaped. An argument without blank or quote goes as it is.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// The event a name stands for; false for an unknown name.
bool EventNamed(const wchar_t* name, DWORD* event) {
  if (std::wcscmp(name, L"c") == 0) *event = CTRL_C_EVENT;
  else if (std::wcscmp(name, L"break") == 0) *event = CTRL_BREAK_EVENT;
  else if (std::wcscmp(name, L"close") == 0) *event = CTRL_CLOSE_EVENT;
  else return false;
  return true;
}

int Fail(const char* what) {
  std::fprintf(stderr, "console_stop: %s (error %lu)\n", what, GetLastError());
  return kExitToolFailed;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  DWORD event = 0;
  if (!argv || argc < 4 || !EventNamed(argv[1], &event)) {
    std::fprintf(stderr, "usage: console_stop.exe <c|break|close> <delay in ms> <program> [argument...]\n");
    return kExitToolFailed;
  }
  const DWORD delay = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  std::wstring commandLine = Quoted(argv[3]);
  for (int i = 4; i < argc; ++i) commandLine += L" " + Quoted(argv[i]);

  // Where the system's dispatch of control events starts its thread.
  HMODULE kernelBase = GetModuleHandleW(L"kernelbase.dll");
  auto* routine = kernelBase ? reinterpret_cast<LPTHREAD_START_ROUTINE>(
                                   reinterpret_cast<void*>(GetProcAddress(kernelBase, "CtrlRoutine")))
                             : nullptr;
  if (!routine) return Fail("kernelbase.dll has no CtrlRoutine");

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return Fail("the program cannot be started");
  CloseHandle(process.hThread);

  const bool sent = WaitForSingleObject(process.hProcess, delay) != WAIT_OBJECT_0;
  const ULONGLONG sentAt = GetTickCount64();
  if (!sent) {
    std::fprintf(stderr, "console_stop: the program ended before the event was sent\n");
  } else {
    HANDLE thread = CreateRemoteThread(process.hProcess, nullptr, 0, routine,
                                       reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0, nullptr);
    if (!thread) {
      const int status = Fail("the event cannot be sent");
      TerminateProcess(process.hProcess, kExitToolFailed);
      return status;
    }
    if (event == CTRL_CLOSE_EVENT && WaitForSingleObject(thread, kLongestWaitMs) == WAIT_OBJECT_0 &&
        WaitForSingleObject(process.hProcess, kEndShowsWithinMs) == WAIT_TIMEOUT) {
      std::fprintf(stderr, "console_stop: its close handler returned; the program is ended as the system ends it\n");
      TerminateProcess(process.hProcess, kEndedByTheSystem);
    }
    CloseHandle(thread);
  }
  if (WaitForSingleObject(process.hProcess, kLongestWaitMs) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "console_stop: the program did not end; killed\n");
    TerminateProcess(process.hProcess, kExitTimedOut);
    return kExitTimedOut;
  }
  if (sent)
    std::fprintf(stderr, "console_stop: the program ended %llu ms after the event\n",
                 static_cast<unsigned long long>(GetTickCount64() - sentAt));
  DWORD status = kExitToolFailed;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
