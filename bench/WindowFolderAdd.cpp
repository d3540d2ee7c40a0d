// The window's adding of a folder, timed inside the process (run under
// Wine and Xvfb by bench/run.sh). Builds the main window as solmina.exe's
// start-up does, opens ﾌｧｲﾙ > ﾌｫﾙﾀﾞを追加... as the menu does, fills the
// dialog (the folder, *.txt, subfolders) and presses its OK, then waits
// for the walk and the adding to end. Prints one line:
//
//   files N seconds S walk W add A
//
// S: from OK to the last entry in the list (the walk, the adding, the one
// redraw). W: from OK to the list's first message of the adding
// (LB_INITSTORAGE), the walk's part; A = S - W. Exit status 1 when the
// list does not hold N files or a box was shown. Windows only.
//
// Usage: WindowFolderAdd FOLDER
#include <cstdio>
#include <string>

#include "app/FolderAddDialog.h"
#include "bench/WindowBench.h"
#include "charset/Cp932Text.h"
#include "textfile/PathText.h"

namespace {

// When the list is first asked to make room (the walk has ended). Watched
// by swapping the list's window procedure, which adds nothing per message.
struct ListWatch {
  double addingStarted = 0;
  WNDPROC next = nullptr;

  static ListWatch* watched;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == LB_INITSTORAGE && watched->addingStarted == 0) watched->addingStarted = Now();
    return CallWindowProcW(watched->next, hwnd, msg, wParam, lParam);
  }
  void Attach(HWND list) {
    watched = this;
    next = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  }
  void Detach(HWND list) { SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next)); }
};
ListWatch* ListWatch::watched = nullptr;

std::string folderGiven;
double okPressed = 0;

// Once the dialog is the active window: its values, then OK.
void CALLBACK ConfirmDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  auto* dialog = dynamic_cast<TFolderAddDialog*>(TWinControl::FindControl(GetActiveWindow()));
  if (!dialog || !IsWindowVisible(dialog->Handle())) return;
  KillTimer(nullptr, timer);
  StoredFolderAdd values;
  values.folder = folderGiven;
  dialog->SetChoice(values);
  okPressed = Now();
  SendMessageW(dialog->OKButton->Handle(), BM_CLICK, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: WindowFolderAdd FOLDER\n");
    return 2;
  }
  int boxes = 0;
  CountBoxesInstead(boxes);
  Outside().appDataFolder = [] { return std::string(); };  // the user's settings stay as they are
  Outside().commandLine = [] { return std::string("solmina.exe"); };
  folderGiven = fileio::PathFromWide(WidenCp932(argv[1]));

  ShowMainWindow();
  SetForegroundWindow(Form1->Handle());
  for (const double until = Now() + 0.5; Now() < until;) Application->ProcessMessages();

  ListWatch list;
  list.Attach(Form1->ListBox1->Handle());
  SetTimer(nullptr, 0, 10, ConfirmDialog);
  SendMessageW(Form1->Handle(), WM_COMMAND, MAKEWPARAM(Form1->AddFolder1->Command(), 0), 0);
  UpdateWindow(Form1->ListBox1->Handle());  // the one redraw, inside the time
  const double end = Now();
  list.Detach(Form1->ListBox1->Handle());

  const int files = Form1->ListBox1->Items->Count();
  const double walk = list.addingStarted > 0 ? list.addingStarted - okPressed : end - okPressed;
  std::printf("files %d seconds %.3f walk %.3f add %.3f\n", files, end - okPressed, walk, end - okPressed - walk);
  if (files == 0 || boxes > 0) {
    std::fprintf(stderr, "WindowFolderAdd: %d files listed, %d boxes\n", files, boxes);
    return 1;
  }
  return 0;
}
