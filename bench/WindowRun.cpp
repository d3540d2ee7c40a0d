// The window's run, timed inside the process (run under Wine and Xvfb by
// bench/run.sh). Takes a user's path: builds the main window as
// solmina.exe's start-up does with the files on its command line, makes it
// the active window with the keyboard focus in the replacement field (where
// typing the pair leaves it), puts the two strings in the fields, and sends
// F3 as keyboard input (SendInput) to the program's own message loop, which
// starts the run from the key, as a person's F3 does. (A synchronous click
// of the Replace button instead moved the focus to the button, which the
// run does not lock, and left the window's activation to chance.) Prints
// one line:
//
//   files N seconds S bar B drawings D messages M
//
// S: from the key to the end of the run. B: the time spent inside the
// progress bar's PBM_SETPOS (its drawing), D: how often the bar painted.
// M: what letting messages through once per file costs, measured after the
// run as N passes over an empty queue. The rest of S is the files' own.
// Exit status 1 when the run did not reach every file or showed a box.
// Windows only.
//
// Usage: WindowRun SEARCH REPLACEMENT FILE...
#include <cstdio>
#include <string>

#include "bench/WindowBench.h"
#include "charset/Cp932Text.h"

#include <commctrl.h>

namespace {

// Time inside PBM_SETPOS, the last position set and the paints of the bar.
// Watched by swapping the bar's window procedure: a comctl32 subclass
// would add a round trip to the Wine server to every message, which the
// user's run does not make.
struct BarWatch {
  double seconds = 0;
  int last = -1, paints = 0;
  WNDPROC next = nullptr;

  static BarWatch* watched;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    BarWatch* self = watched;
    if (msg == WM_PAINT) ++self->paints;
    if (msg != PBM_SETPOS) return CallWindowProcW(self->next, hwnd, msg, wParam, lParam);
    const double start = Now();
    const LRESULT result = CallWindowProcW(self->next, hwnd, msg, wParam, lParam);
    self->seconds += Now() - start;
    self->last = static_cast<int>(wParam);
    return result;
  }
  void Attach(HWND bar) {
    watched = this;
    next = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  }
  void Detach(HWND bar) { SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next)); }
};
BarWatch* BarWatch::watched = nullptr;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: WindowRun SEARCH REPLACEMENT FILE...\n");
    return 2;
  }
  int boxes = 0;
  CountBoxesInstead(boxes);

  // Start-up lists the files of its command line: here, the files alone.
  std::string commandLine = "solmina.exe";
  for (int i = 3; i < argc; ++i) commandLine += std::string(" \"") + argv[i] + "\"";
  Outside().commandLine = [commandLine] { return commandLine; };

  ShowMainWindow();
  Form1->Edit1->SetText(Utf8(WidenCp932(argv[1])));
  Form1->Edit2->SetText(Utf8(WidenCp932(argv[2])));
  SetForegroundWindow(Form1->Handle());
  SetFocus(Form1->Edit2->Handle());
  for (const double until = Now() + 0.5; Now() < until;) Application->ProcessMessages();
  if (GetForegroundWindow() != Form1->Handle() || GetFocus() != Form1->Edit2->Handle())
    std::fprintf(stderr, "WindowRun: the window is not active with the focus in the replacement field\n");

  BarWatch bar;
  bar.Attach(Form1->ProgressBar1->Handle());
  INPUT keys[2]{};
  for (INPUT& key : keys) {
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_F3;
  }
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  const double start = Now();
  SendInput(2, keys, sizeof(INPUT));
  // The program's message loop until the run has begun and ended (a run
  // that does not begin within 10 s fails below).
  bool begun = false;
  for (const double limit = start + 10; !begun && Now() < limit;) {
    Application->HandleMessage();
    begun = bar.last >= 0;
  }
  while (Form1->Run.Active()) Application->HandleMessage();
  const double seconds = Now() - start;
  bar.Detach(Form1->ProgressBar1->Handle());

  const int files = argc - 3;
  const double passesStart = Now();
  for (int i = 0; i < files; ++i) Application->ProcessMessages();
  const double messages = Now() - passesStart;

  std::printf("files %d seconds %.3f bar %.3f drawings %d messages %.3f\n", files, seconds,
              bar.seconds, bar.paints, messages);
  if (bar.last != files || boxes > 0) {
    std::fprintf(stderr, "WindowRun: the bar stopped at %d of %d files, %d boxes\n", bar.last, files,
                 boxes);
    return 1;
  }
  return 0;
}
