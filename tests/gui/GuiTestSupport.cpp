// Support for the window tests (see GuiTestSupport.h).
#include "tests/gui/GuiTestSupport.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "vcl/Application.h"
#include "textfile/PathText.h"
#include "vcl/VclText.h"

namespace guitest {

namespace {
// Set during static initialization, on the thread that starts the program, so the watchdog's own
// thread later knows where to post WM_QUIT.
DWORD guiThread = GetCurrentThreadId();

BOOL CALLBACK CollectDialog(HWND hwnd, LPARAM data) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[32];
  // The class name is cut to 31 characters if longer, which cannot turn another class into a match
  // for the six characters compared.
  if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && GetClassNameW(hwnd, cls, 32) &&
      wcscmp(cls, L"#32770") == 0)
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(hwnd);
  return TRUE;
}

// Carries the wanted class in and the matches out through the single LPARAM that EnumChildWindows
// passes on. className is borrowed and must last for the whole enumeration.
struct ChildSearch {
  const wchar_t* className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM data) {
  auto* search = reinterpret_cast<ChildSearch*>(data);
  wchar_t cls[64];
  // Window class names ignore case in Windows, so "syslistview32" finds "SysListView32" too.
  if (GetClassNameW(hwnd, cls, 64) && _wcsicmp(cls, search->className) == 0)
    search->found.push_back(hwnd);
  return TRUE;
}
}  // namespace

// With seconds = 30, a hung test has its dialogs closed at 30 s and its process ended at about 40
// s. The thread starts in the constructor body, once the mutex, condition and flags it uses exist.
Watchdog::Watchdog(int seconds) {
  thread_ = std::thread([this, seconds] {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is tested before the first sleep, so a watchdog destroyed before its thread
    // gets here still ends at once.
    if (done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return disarmed_; })) return;
    fired_ = true;
    std::fprintf(stderr, "watchdog: the test hung for %d s; closing its dialogs\n", seconds);
    // Posted rather than sent: a send would wait for the hung thread and block the watchdog with
    // it.
    for (HWND dialog : ProcessDialogs()) PostMessageW(dialog, WM_CLOSE, 0, 0);
    PostThreadMessageW(guiThread, WM_QUIT, 0, 0);
    if (done_.wait_for(lock, std::chrono::seconds(10), [this] { return disarmed_; })) return;
    std::fprintf(stderr, "watchdog: still hung; ending the test process\n");
    // TerminateProcess runs no C runtime cleanup, so pending output is flushed first.
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
  });
}

Watchdog::~Watchdog() {
  {
    // Setting the flag under the mutex keeps it from changing between the thread's test and its
    // sleep, where the notification would be lost. The lock must be released before the join,
    // because the thread needs the mutex to leave its wait.
    std::lock_guard<std::mutex> lock(mutex_);
    disarmed_ = true;
  }
  done_.notify_all();
  thread_.join();
}

// The replacements capture this, so the recorder must stay at its address for as long as the
// outside calls can reach it.
void Recorder::Install() {
  RestoreSystemCalls();
  SystemCalls& calls = Outside();
  calls.messageBox = [this](HWND, const std::wstring& text, const std::wstring& caption, UINT flags) {
    messageBoxes.push_back({text, caption, flags});
    return IDOK;
  };
  calls.taskbarProgress = [this](HWND window, TaskbarState state, int done, int total) {
    taskbarCalls.push_back({window, state, done, total});
  };
  calls.messageDialog = [this](const MessageDialogRequest& request) {
    messageDialogs.push_back(request);
    return messageDialogResult;
  };
  calls.shellExecute = [this](HWND owner, const wchar_t* operation, const wchar_t* file,
                              const wchar_t* parameters, const wchar_t* directory, int show) {
    auto text = [](const wchar_t* wide) { return wide ? Utf8(wide) : std::string(); };
    // Null strings are recorded as "", the same as empty ones; for parameters only whether the
    // pointer was null is kept.
    shellCalls.push_back({owner, text(operation), text(file), text(directory), parameters == nullptr,
                          show});
    // ShellExecute reports success as a value above 32, so 42 reads as success.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
  };
  // Everything is recorded before openFileName runs, since the answer may overwrite the buffer
  // that lpstrFile points to.
  calls.getOpenFileName = [this](OPENFILENAMEW& request) {
    openRequests.push_back(request);
    openInitialNames.emplace_back(request.lpstrFile);
    // Stops at the first of two adjacent NULs. For "A\0*.a\0\0" that is index 5, and adding 2
    // gives a length of 7, with both NULs kept.
    const wchar_t* end = request.lpstrFilter;
    while (end && (end[0] || end[1])) ++end;
    openFilters.emplace_back(request.lpstrFilter, end ? end - request.lpstrFilter + 2 : 0);
    return openFileName(request);
  };
  calls.getSaveFileName = [this](OPENFILENAMEW& request) {
    saveDefaultExts.emplace_back(request.lpstrDefExt ? request.lpstrDefExt : L"");
    return saveFileName(request);
  };
  calls.browseForFolder = [this](BROWSEINFOW& request) {
    browseRequests.push_back(request);
    // lParam is read as a pointer to a wide string, so a caller must put its starting path there
    // or leave it zero.
    browseStarts.emplace_back(request.lParam ? reinterpret_cast<const wchar_t*>(request.lParam) : L"");
    return browseForFolder(request);
  };
  calls.appDataFolder = [this] { return appDataFolder; };
}

void Pump(int ms) {
  // The signed difference below survives the wrap of the tick count: with end = 5 and the clock at
  // 0xFFFFFFFB, 10 ms remain. Messages are handled at least once, even for ms = 0.
  DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  do {
    Application->ProcessMessages();
    Sleep(1);
  } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
  DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  while (!done()) {
    // One last look at the deadline, as the condition may have come true since the loop tested it.
    if (static_cast<LONG>(end - GetTickCount()) <= 0) return done();
    Application->ProcessMessages();
    Sleep(1);
  }
  return true;
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  while (!done()) {
    if (static_cast<LONG>(end - GetTickCount()) <= 0) return done();
    Sleep(5);
  }
  return true;
}

namespace {
// Globals, because a hook procedure gets no pointer to its owner. A second KeyReleases would
// therefore reset the count and key of the first.
std::atomic<int> keyReleases{0};
std::atomic<WORD> countedKey{0};  // 0: every key

// Called as the hooked thread takes a key message (HC_ACTION; HC_NOREMOVE
// is a look without taking). Bit 31 of lParam marks a release.
LRESULT CALLBACK CountKeyRelease(int code, WPARAM key, LPARAM flags) {
  if (code == HC_ACTION && (static_cast<DWORD>(flags) & 0x80000000u) &&
      (countedKey == 0 || key == countedKey))
    ++keyReleases;
  return CallNextHookEx(nullptr, code, key, flags);
}
}  // namespace

KeyReleases::KeyReleases(WORD onlyKey) {
  // Count and key are set before the hook exists, so no release is counted under the previous
  // settings.
  keyReleases = 0;
  countedKey = onlyKey;
  hook_ = SetWindowsHookExW(WH_KEYBOARD, CountKeyRelease, nullptr, GetCurrentThreadId());
  EXPECT_NE(hook_, nullptr) << "no keyboard hook";
}

KeyReleases::~KeyReleases() {
  if (hook_) UnhookWindowsHookEx(hook_);
}

int KeyReleases::Count() const { return keyReleases; }

// For {VK_CONTROL, 'S'} the order sent is Ctrl down, S down, S up, Ctrl up: four inputs, of which
// two releases are awaited.
void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    inputs.push_back(in);
  }
  for (auto it = keys.end(); it != keys.begin();) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = *--it;
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(in);
  }
  // Hooked before anything is sent, so no release is missed. This resets the shared count, so a
  // caller must not keep a KeyReleases of its own across the call.
  KeyReleases released;
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // The keys travel through the X server: wait until the last release has
  // been taken (and handled, by the loop that took it), then handle what
  // they caused.
  EXPECT_TRUE(PumpUntil([&] { return released.Count() >= static_cast<int>(keys.size()); }))
      << "the keys pressed did not reach the window";
  Application->ProcessMessages();
}

std::string WindowText(HWND hwnd) { return WindowTextUtf8(hwnd); }

RECT RectInParent(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  // GetParent returns the owner of an owned popup, so WS_CHILD is tested first to keep top-level
  // windows in screen coordinates. The RECT is mapped as two points.
  if (HWND parent = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr)
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::vector<HWND> ProcessDialogs() {
  std::vector<HWND> dialogs;
  EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}

HWND WaitForDialog(int ms) {
  HWND dialog = nullptr;
  // WaitUntil handles no messages, so a dialog that the calling thread itself has yet to open
  // would not appear during the wait.
  WaitUntil(
      [&] {
        std::vector<HWND> dialogs = ProcessDialogs();
        dialog = dialogs.empty() ? nullptr : dialogs.front();
        return dialog != nullptr;
      },
      ms);
  return dialog;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className) {
  ChildSearch search{className, {}};
  // EnumChildWindows also descends into the children of children, so nested controls are found
  // too.
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TempFolder::TempFolder() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  static int counter = 0;
  wchar_t name[MAX_PATH];
  // GetTempPathW ends its result with a backslash. Process id and counter keep names apart between
  // and within runs: process 1234 gets a name ending in "-1234-1" first.
  std::swprintf(name, MAX_PATH, L"%lssolmina-gui-%lu-%d", base, GetCurrentProcessId(), ++counter);
  path_ = fileio::PathFromWide(name);
  CreateDirectoryW(name, nullptr);
}

TempFolder::~TempFolder() {
  // SHFileOperation wants a double-NUL-terminated list.
  std::wstring from = fileio::PathForDisplay(path_) + L'\0';
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // No prompt or error window may open here, as nobody would answer it.
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationW(&op);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
  std::string path = path_ + "\\" + name;
  HANDLE h = CreateFileW(fileio::SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  if (h != INVALID_HANDLE_VALUE) {
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
  }
  return path;
}

std::string ReadFileBytes(const std::string& path) {
  HANDLE h = CreateFileW(fileio::SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The marker tells a file that cannot be opened from an empty one, which gives "".
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(h);
  return bytes;
}

FILETIME SetWriteTimeLongAgo(const std::string& path) {
  HANDLE h = CreateFileW(fileio::SystemPath(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The third field is the day of the week, which the conversion ignores: this is 3 February 2001,
  // 04:05:06 UTC.
  SYSTEMTIME old{2001, 2, 0, 3, 4, 5, 6, 0};
  FILETIME time{};
  SystemTimeToFileTime(&old, &time);
  SetFileTime(h, nullptr, nullptr, &time);
  CloseHandle(h);
  return time;
}

MenuEntry MenuEntryAt(HMENU menu, int position) {
  wchar_t text[128] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
  info.dwTypeData = text;
  info.cch = 128;
  // TRUE makes the number a position rather than a command id, so separators can be reached as
  // well.
  if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info))
    return MenuEntry{"<none>", false, false, false, false};
  return MenuEntry{Utf8(text), (info.fType & MFT_SEPARATOR) != 0, !(info.fState & MFS_DISABLED),
                   (info.fType & MFT_RADIOCHECK) != 0, (info.fState & MFS_CHECKED) != 0};
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  auto info = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION& out) {
    // Access 0 asks for metadata only, and FILE_FLAG_BACKUP_SEMANTICS is required to open a
    // folder.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = GetFileInformationByHandle(h, &out) != 0;
    CloseHandle(h);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION ia{}, ib{};
  // A file index is unique only within its volume, hence the serial number. If either path cannot
  // be opened the answer is false, even for equal paths.
  return info(a, ia) && info(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

namespace {
template <class Char>
HGLOBAL MakeDropOf(const std::vector<std::basic_string<Char>>& names, BOOL wide) {
  // Starts at 1 for the NUL that ends the list. "ab" and "c" need 1 + 3 + 2 = 6 characters after
  // the header.
  size_t chars = 1;
  for (const auto& name : names) chars += name.size() + 1;
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(Char));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
  // Offset from the start of the block to the first name, which lies directly behind the header.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = wide;
  auto* out = reinterpret_cast<Char*>(drop + 1);
  for (const auto& name : names) {
    std::memcpy(out, name.data(), name.size() * sizeof(Char));
    out += name.size() + 1;  // the block is zeroed: the NULs are there
  }
  GlobalUnlock(block);
  return block;
}
}  // namespace

HGLOBAL MakeDrop(const std::vector<std::string>& names) {
  std::vector<std::wstring> wide;
  for (const std::string& name : names) wide.push_back(fileio::PathForDisplay(name));
  return MakeDropOf(wide, TRUE);
}

HGLOBAL MakeWideDrop(const std::vector<std::wstring>& names) { return MakeDropOf(names, TRUE); }

PaintCounter::PaintCounter(HWND hwnd) : hwnd_(hwnd) {
  // Procedure and id 61 together identify the subclass, so a second counter on the same window
  // would take over the first one's data.
  SetWindowSubclass(hwnd_, Proc, 61, reinterpret_cast<DWORD_PTR>(this));
}

// Must come off before the object goes, since Proc writes through the stored pointer.
PaintCounter::~PaintCounter() { RemoveWindowSubclass(hwnd_, Proc, 61); }

LRESULT CALLBACK PaintCounter::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR data) {
  // Counted and then passed on, so that the window still paints and validates itself; otherwise
  // WM_PAINT would keep coming.
  if (msg == WM_PAINT) ++reinterpret_cast<PaintCounter*>(data)->paints;
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

std::vector<std::vector<std::string>> Rows(const TListView& view, int columns) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < view.Count(); ++i) {
    rows.emplace_back();
    for (int c = 0; c < columns; ++c) rows.back().push_back(view.Cell(i, c));
  }
  return rows;
}

}  // namespace guitest
