// Support for the window tests, which run in the test process under Wine
// with an X display: a watchdog that fails a hung test instead of letting
// it hang, recorders in place of the outside calls, message pumping, key
// presses, real files in a temporary folder, a finder for the system's
// dialogs (#32770) of this process, and a counter of a window's paints.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <shlobj.h>

#include "vcl/ListView.h"
#include "vcl/SystemCalls.h"

namespace guitest {

// Fails the running test when it is not disarmed (destroyed) within the
// given time: first it closes every dialog of the process and posts the
// quit message to the GUI thread, then, if the test still hangs, ends the
// process with exit code 3.
class Watchdog {
 public:
  explicit Watchdog(int seconds);
  ~Watchdog();
  bool Fired() const { return fired_; }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool disarmed_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

// Every outside call that the windows made, answered without a person.
struct Recorder {
  struct Box {
    std::wstring text, caption;
    UINT flags;
  };
  struct Shell {
    HWND owner;
    std::string operation, file, directory;  // UTF-8 of the UTF-16 passed
    bool parametersNull;
    int show;
  };
  std::vector<Box> messageBoxes;
  std::vector<MessageDialogRequest> messageDialogs;
  struct Taskbar {
    HWND window;
    TaskbarState state;
    int done, total;
  };
  std::vector<Taskbar> taskbarCalls;
  int messageDialogResult = 6;  // what every message dialog answers: mrYes unless a test says
  std::vector<Shell> shellCalls;
  // Answers GetOpenFileNameW: null result (cancel) or the text to put in
  // lpstrFile (with its NULs) and the filter index chosen.
  std::function<BOOL(OPENFILENAMEW&)> openFileName = [](OPENFILENAMEW&) { return FALSE; };
  std::vector<OPENFILENAMEW> openRequests;  // as the dialog was asked (pointers dangle)
  std::vector<std::wstring> openInitialNames;
  std::vector<std::wstring> openFilters;  // with their NULs, up to the double NUL
  // Answers GetSaveFileNameW as openFileName answers the open dialog.
  std::function<BOOL(OPENFILENAMEW&)> saveFileName = [](OPENFILENAMEW&) { return FALSE; };
  std::vector<std::wstring> saveDefaultExts;  // lpstrDefExt of each save dialog
  // Answers SHBrowseForFolderW: null (cancel) or an item list
  // (ILCreateFromPathW) that the caller frees.
  std::function<PIDLIST_ABSOLUTE(BROWSEINFOW&)> browseForFolder = [](BROWSEINFOW&) { return nullptr; };
  std::vector<BROWSEINFOW> browseRequests;  // as the picker was asked (pointers dangle)
  std::vector<std::wstring> browseStarts;   // the starting folder handed to each (lParam)
  // The application-data folder the program is shown: "" (none, so the
  // program keeps no settings and no test touches the user's own), unless
  // a test names a folder of its own.
  std::string appDataFolder;

  // Puts this recorder in place of the outside calls.
  void Install();
};

// Handles messages for ms milliseconds.
void Pump(int ms);
// Handles messages until done() or ms milliseconds; returns done(). For the
// GUI thread.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000);
// Checks done() every few milliseconds until it holds or ms milliseconds
// pass; returns done(). For a thread other than the GUI thread, while the
// GUI thread handles its messages itself (in a modal loop, say).
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

// Counts, while it lives, the key releases that the thread which made it
// takes from its message queue (a keyboard hook of that thread): the sign
// that keys pressed through the X server have arrived, and, since the
// thread handles a press before it takes the release, that the press has
// been handled. Counts the releases of one key only when given one. Any
// thread may read the count. One at a time.
class KeyReleases {
 public:
  explicit KeyReleases(WORD onlyKey = 0);
  ~KeyReleases();
  KeyReleases(const KeyReleases&) = delete;
  KeyReleases& operator=(const KeyReleases&) = delete;
  int Count() const;

 private:
  HHOOK hook_;
};

// Presses the keys in order and releases them in reverse (SendInput), then
// handles messages until every release has been taken from the queue, and
// what they caused; a test failure when they do not arrive.
void PressKeys(std::initializer_list<WORD> keys);

// UTF-8 of a window's text.
std::string WindowText(HWND hwnd);
// A window's rectangle in its parent's client coordinates (or on the screen
// for a top-level window).
RECT RectInParent(HWND hwnd);

// The visible system dialogs (#32770) of this process.
std::vector<HWND> ProcessDialogs();
// Waits up to ms for a visible dialog of this process; null if none came.
HWND WaitForDialog(int ms = 5000);
// The child controls of a window with a given window class.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className);

// A fresh folder under the system's temporary folder, removed with its
// files at the end. Paths are in the program's path form (UTF-8), and so
// are the names and paths the helpers below take.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& Path() const { return path_; }
  // Writes bytes to name in the folder; returns the full path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);

// Sets the file's last-write time far back (2001), so that any write
// would move it, and returns that time.
FILETIME SetWriteTimeLongAgo(const std::string& path);

// One item of a menu as the menu bar holds it.
struct MenuEntry {
  std::string text;
  bool separator, enabled, radio, checked;
};
MenuEntry MenuEntryAt(HMENU menu, int position);

// Whether two paths name the same file (same volume and file index).
bool SameFile(const std::wstring& a, const std::wstring& b);

// A DROPFILES block holding names (UTF-8 ones, turned into UTF-16, or
// UTF-16 ones), as the shell hands it to a window; the receiver releases it
// with DragFinish.
HGLOBAL MakeDrop(const std::vector<std::string>& names);
HGLOBAL MakeWideDrop(const std::vector<std::wstring>& names);

// Counts the paints of a window while it lives (a subclass of the window
// sees each WM_PAINT).
class PaintCounter {
 public:
  explicit PaintCounter(HWND hwnd);
  ~PaintCounter();
  PaintCounter(const PaintCounter&) = delete;
  PaintCounter& operator=(const PaintCounter&) = delete;
  int paints = 0;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR data);
  HWND hwnd_;
};

// The cells of a list view, row by row: the first `columns` of each row.
std::vector<std::vector<std::string>> Rows(const TListView& view, int columns);

}  // namespace guitest
