// terminate_after.exe: a program ended from outside in the middle of its
// run, as Task Manager's End Task or a crash ends it: TerminateProcess, no
// handler of the program's own runs.
//
//   terminate_after.exe <delay in ms> <program> [argument...]
//   terminate_after.exe --window <search> <replacement> <delay in ms> <solmina.exe> [file...]
//   terminate_after.exe --window-from-change <file> <search> <replacement> <delay in ms> <solmina.exe> [file...]
//   terminate_after.exe --when-idle <program> [argument...]
//
// Starts the program, waits the delay (or until it ends), then terminates
// it with exit code 1. With --window the program is the window: once its
// main window is there, its two fields get the search and the replacement
// and its ソルミナ button is clicked, and the delay counts from the click;
// with --window-from-change, from the first change of the file's last-write
// time after the click (the run's first write to it; at most 60 s).
// With --when-idle it is terminated once its start-up is done and it waits
// for input (a message box it shows at start included). Exit code: 0 when
// it was terminated, 3 when it had ended before, 125 when this tool failed
// (bad command line, the program could not be started, no window).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The argument as the program's command line takes it again: quoted only
// where it must be, so that 5000 short names fit one command line.
std::wstring Quoted(const wchar_t* argument) {
  if (*argument && !std::wcspbrk(argument, L" \t\"")) return argument;
  std::wstring quoted = L"\"";
  for (const wchar_t* p = argument; *p; ++p) {
    if (*p == L'"') quoted += L'\\';
    quoted += *p;
  }
  return quoted + L"\"";
}

// What MainWindowOf looks for, and what it found.
struct WindowSearch {
  DWORD process;
  HWND found;
};

// EnumWindows's callback (stdcall on 32-bit Windows, which a lambda is not).
BOOL CALLBACK TakeMainWindow(HWND window, LPARAM data) {
  WindowSearch& s = *reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != s.process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  s.found = window;
  return FALSE;
}

// The visible top-level window of the process, waiting up to 20 s.
HWND MainWindowOf(DWORD process) {
  WindowSearch search{process, nullptr};
  for (int tries = 0; tries < 200 && !search.found; ++tries) {
    EnumWindows(TakeMainWindow, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(100);
  }
  return search.found;
}

// What ChildrenOf looks for, and what it found.
struct ChildSearch {
  const wchar_t* className;
  std::vector<HWND> found;
};

BOOL CALLBACK TakeChild(HWND window, LPARAM data) {
  ChildSearch& s = *reinterpret_cast<ChildSearch*>(data);
  wchar_t name[64];
  if (GetClassNameW(window, name, 64) && _wcsicmp(name, s.className) == 0) s.found.push_back(window);
  return TRUE;
}

// The child windows of parent of class className, in their order.
std::vector<HWND> ChildrenOf(HWND parent, const wchar_t* className) {
  ChildSearch search{className, {}};
  EnumChildWindows(parent, TakeChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Fills the window's fields and clicks its ソルミナ button; false when they
// are not found.
bool StartWindowRun(DWORD process, const wchar_t* search, const wchar_t* replacement) {
  const HWND main = MainWindowOf(process);
  if (!main) return false;
  const std::vector<HWND> edits = ChildrenOf(main, L"Edit");
  HWND run = nullptr;
  for (HWND button : ChildrenOf(main, L"Button")) {
    wchar_t caption[32] = {};
    GetWindowTextW(button, caption, 32);
    if (std::wstring(caption) == L"ソルミナ") run = button;
  }
  if (edits.size() < 2 || !run) return false;
  SendMessageW(edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(search));
  SendMessageW(edits[1], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(replacement));
  PostMessageW(run, BM_CLICK, 0, 0);
  return true;
}

// The file's last-write time (zero when it cannot be read).
FILETIME LastWriteOf(const wchar_t* path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path, GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args || count < 3) {
    std::fprintf(stderr, "usage: terminate_after.exe <delay in ms> <program> [argument...]\n");
    return 125;
  }
  // The options, then the delay (not with --when-idle), then the program.
  const std::wstring mode = args[1];
  const wchar_t* watched = nullptr;  // --window-from-change
  int at = 1;
  if (mode == L"--window-from-change" && count > 2) {
    watched = args[2];
    at = 3;
  } else if (mode == L"--window") {
    at = 2;
  }
  const bool window = at > 1;
  const bool whenIdle = mode == L"--when-idle";
  if (whenIdle) at = 2;
  const wchar_t* search = window && count > at + 1 ? args[at] : nullptr;
  const wchar_t* replacement = window && count > at + 1 ? args[at + 1] : nullptr;
  if (window) at += 2;
  const DWORD delay = whenIdle ? 0 : static_cast<DWORD>(std::wcstoul(count > at ? args[at] : L"0", nullptr, 10));
  const int program = whenIdle ? at : at + 1;  // the program's place
  if (program >= count) {
    std::fprintf(stderr, "usage: see the head of TerminateAfter.cpp\n");
    return 125;
  }
  std::wstring line;
  for (int i = program; i < count; ++i) line += (i > program ? L" " : L"") + Quoted(args[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "terminate_after.exe: cannot start the program (error %lu)\n", GetLastError());
    return 125;
  }
  if (whenIdle) {
    WaitForInputIdle(process.hProcess, 20000);
    Sleep(200);  // the box of the start, drawn
  }
  if (window && !StartWindowRun(process.dwProcessId, search, replacement)) {
    std::fprintf(stderr, "terminate_after.exe: no window with two fields and a ソルミナ button\n");
    TerminateProcess(process.hProcess, 1);
    return 125;
  }
  if (watched) {
    const FILETIME before = LastWriteOf(watched);
    for (int i = 0; i < 60000; ++i) {
      const FILETIME now = LastWriteOf(watched);
      if (CompareFileTime(&before, &now) != 0) break;
      if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) return 3;
    }
  }
  if (WaitForSingleObject(process.hProcess, delay) == WAIT_OBJECT_0) return 3;
  TerminateProcess(process.hProcess, 1);
  WaitForSingleObject(process.hProcess, INFINITE);
  return 0;
}
