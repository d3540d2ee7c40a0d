// The window's run, timed inside the process (run under Wine and Xvfb by
// bench/run.sh). Builds the main window as solmina.exe's start-up does
// with the files on its command line, puts the two strings in the fields
// and presses the Replace button. Prints one line:
//
//   files N seconds S bar B drawings D messages M
//
// S: from the press to the end of the run. B: the time spent inside the
// progress bar's PBM_SETPOS (its drawing), D: how often the bar painted.
// M: what letting messages through once per file costs, measured after the
// run as N passes over an empty queue. The rest of S is the files' own.
// Exit status 1 when the run did not reach every file or showed a box.
// Windows only.
//
// Usage: WindowRun SEARCH REPLACEMENT FILE...
#include <cstdio>
#include <string>

#include "Unit1.h"
#include "Unit3.h"

#include <commctrl.h>

namespace {

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / frequency;
}

// Time inside PBM_SETPOS, the last position set and the paints of the bar.
struct BarWatch {
  double seconds = 0;
  int last = -1, paints = 0;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    auto* self = reinterpret_cast<BarWatch*>(data);
    if (msg == WM_PAINT) ++self->paints;
    if (msg != PBM_SETPOS) return DefSubclassProc(hwnd, msg, wParam, lParam);
    const double start = Now();
    const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
    self->seconds += Now() - start;
    self->last = static_cast<int>(wParam);
    return result;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: WindowRun SEARCH REPLACEMENT FILE...\n");
    return 2;
  }
  // A box would wait for a person: it is counted instead, and fails the run.
  int boxes = 0;
  Outside().messageDialog = [&boxes](const MessageDialogRequest&) {
    ++boxes;
    return 0;
  };
  Outside().messageBox = [&boxes](HWND, const std::wstring&, const std::wstring&, UINT) {
    ++boxes;
    return 0;
  };

  // Start-up lists the files of its command line: here, the files alone.
  std::string commandLine = "solmina.exe";
  for (int i = 3; i < argc; ++i) commandLine += std::string(" \"") + argv[i] + "\"";
  Outside().commandLine = [commandLine] { return commandLine; };

  Application->Initialize();
  Application->SetTitle("ソルミナ");
  Application->CreateForm(Form1);
  Application->CreateForm(AboutBox);
  Form1->Show(SW_SHOWNORMAL);
  Form1->Edit1->SetText(Utf8(WidenCp932(argv[1])));
  Form1->Edit2->SetText(Utf8(WidenCp932(argv[2])));
  for (const double until = Now() + 0.5; Now() < until;) Application->ProcessMessages();

  BarWatch bar;
  SetWindowSubclass(Form1->ProgressBar1->Handle(), BarWatch::Proc, 1, reinterpret_cast<DWORD_PTR>(&bar));
  const double start = Now();
  SendMessageW(Form1->Button3->Handle(), BM_CLICK, 0, 0);
  const double seconds = Now() - start;
  RemoveWindowSubclass(Form1->ProgressBar1->Handle(), BarWatch::Proc, 1);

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
