// What the layer and the windows take from outside the program: message
// boxes, the open and save dialogs, the folder picker, the shell's "open
// with its program", the
// process's command line and the user's application-data folder. Everything goes through Outside(), so that tests
// can replace a call with a recorder (and need no real dialog) or hand in a
// command line of their own. The defaults are the real calls.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "vcl/Taskbar.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

// A message dialog as MessageDlg asks for it (the real one is built by
// RunMessageDialog in Dialogs.cpp).
struct MessageDialogRequest {
  HWND owner = nullptr;
  std::wstring caption;
  std::wstring text;
  TMsgDlgType type = mtInformation;
  TMsgDlgButtons buttons;
};

struct SystemCalls {
  // MessageBoxW: its result.
  std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags)>
      messageBox;
  // The layer's message dialog: the modal result of the button pressed.
  std::function<int(const MessageDialogRequest& request)> messageDialog;
  // GetOpenFileNameW on a filled request.
  std::function<BOOL(OPENFILENAMEW& request)> getOpenFileName;
  // GetSaveFileNameW on a filled request.
  std::function<BOOL(OPENFILENAMEW& request)> getSaveFileName;
  // SHBrowseForFolderW on a filled request: the chosen folder's item list
  // (the caller frees it with CoTaskMemFree), or null when cancelled.
  std::function<PIDLIST_ABSOLUTE(BROWSEINFOW& request)> browseForFolder;
  // ShellExecuteW.
  std::function<HINSTANCE(HWND owner, const wchar_t* operation, const wchar_t* file,
                          const wchar_t* parameters, const wchar_t* directory, int show)>
      shellExecute;
  // GetCommandLineW in the path form (UTF-8, textfile/PathText.h).
  std::function<std::string()> commandLine;
  // The user's roaming application-data folder (SHGetKnownFolderPath,
  // FOLDERID_RoamingAppData) in the path form; "" when the system names none.
  std::function<std::string()> appDataFolder;
  // The progress on a window's taskbar button (ShowTaskbarProgress).
  std::function<void(HWND window, TaskbarState state, int done, int total)> taskbarProgress;
};

// The calls in force: tests may assign members; RestoreSystemCalls puts the
// real ones back.
SystemCalls& Outside();
void RestoreSystemCalls();
