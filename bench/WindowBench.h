// What the benchmark's window programs share (Windows): the clock, and the
// start-up of the main window as solmina.exe's own, with boxes counted
// instead of shown (a box would wait for a person).
#pragma once

#include <windows.h>

#include <string>

#include "app/Unit1.h"
#include "app/Unit3.h"

// Seconds from the performance counter.
inline double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / frequency;
}

// Every message box and message dialog the program asks for adds one to
// boxes and answers 0, so that a run that would have stopped on one fails.
inline void CountBoxesInstead(int& boxes) {
  Outside().messageDialog = [&boxes](const MessageDialogRequest&) {
    ++boxes;
    return 0;
  };
  Outside().messageBox = [&boxes](HWND, const std::wstring&, const std::wstring&, UINT) {
    ++boxes;
    return 0;
  };
}

// Makes the main window and the about box as WinMain does, with the command
// line set before (Outside().commandLine), and shows the window.
inline void ShowMainWindow() {
  Application->Initialize();
  Application->SetTitle("ソルミナ");
  Application->CreateForm(Form1);
  Application->CreateForm(AboutBox);
  Form1->Show(SW_SHOWNORMAL);
}
