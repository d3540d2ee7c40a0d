// The calls that leave the process or wait for a person: message boxes, the
// open dialog and the shell's "open with its program". Everything in the
// layer and the windows goes through Outside(), so that tests can replace
// a call with a recorder and need no real dialog. The defaults are the real
// calls.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <string>
#include <vector>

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
  // ShellExecuteA.
  std::function<HINSTANCE(HWND owner, const char* operation, const char* file,
                          const char* parameters, const char* directory, int show)>
      shellExecute;
};

// The calls in force: tests may assign members; RestoreSystemCalls puts the
// real ones back.
SystemCalls& Outside();
void RestoreSystemCalls();
