// The real outside calls (see SystemCalls.h).
#include "vcl/SystemCalls.h"

#include <shellapi.h>
#include <shlobj.h>

#include "vcl/Dialogs.h"
#include "textfile/PathText.h"

namespace {
// Builds a table of callables that forward to the system or to the layer's own dialog and taskbar
// functions. Outside() keeps one such table for the whole program and hands it out by reference,
// so a member assigned there affects later calls from everywhere until RestoreSystemCalls
// overwrites the table.
SystemCalls RealCalls() {
  SystemCalls calls;
  calls.messageBox = [](HWND owner, const std::wstring& text, const std::wstring& caption,
                        UINT flags) { return MessageBoxW(owner, text.c_str(), caption.c_str(), flags); };
  calls.messageDialog = RunMessageDialog;
  calls.getOpenFileName = [](OPENFILENAMEW& request) { return GetOpenFileNameW(&request); };
  calls.getSaveFileName = [](OPENFILENAMEW& request) { return GetSaveFileNameW(&request); };
  calls.browseForFolder = [](BROWSEINFOW& request) { return SHBrowseForFolderW(&request); };
  calls.shellExecute = [](HWND owner, const wchar_t* operation, const wchar_t* file,
                          const wchar_t* parameters, const wchar_t* directory, int show) {
    return ShellExecuteW(owner, operation, file, parameters, directory, show);
  };
  calls.commandLine = [] {  // a process's command line never changes: converted once
    // Belongs to the lambda's code, not to one table, so the converted line outlives a restore;
    // later calls only copy the string.
    static const std::string line = fileio::PathFromWide(GetCommandLineW());
    return line;
  };
  calls.appDataFolder = [] {
    PWSTR folder = nullptr;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)))
      path = fileio::PathFromWide(folder);
    CoTaskMemFree(folder);  // also when the call failed
    return path;
  };
  calls.taskbarProgress = ShowTaskbarProgress;
  return calls;
}
}  // namespace

SystemCalls& Outside() {
  // Built on the first call, so it is ready even for code running during static initialization.
  static SystemCalls calls = RealCalls();
  return calls;
}

// Assigns into the same object: references obtained from Outside() earlier stay valid and see the
// real calls again.
void RestoreSystemCalls() { Outside() = RealCalls(); }
