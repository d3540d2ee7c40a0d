// Watching a pass over the file list (the replace run, the preview) from
// inside it: a snapshot of the window at each step of the progress bar, and
// key presses posted as the message loop will take them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <vector>

#include "app/Unit1.h"

// What the window looked like at one step of the progress bar, seen from
// inside the run (the bar's own message handling).
struct RunSnapshot {
  int position, max;
  bool barVisible, file1, edit1, edit2, edit3, about1, button1, listBox1, button3;
};

// Watches PBM_SETPOS on the progress bar and calls onStep with each
// snapshot taken while the bar is visible.
class RunObserver {
 public:
  explicit RunObserver(std::function<void(const RunSnapshot&)> onStep = nullptr)
      : onStep_(std::move(onStep)) {
    SetWindowSubclass(Form1->ProgressBar1->Handle(), Proc, 7, reinterpret_cast<DWORD_PTR>(this));
  }
  ~RunObserver() {
    if (Form1) RemoveWindowSubclass(Form1->ProgressBar1->Handle(), Proc, 7);
  }
  std::vector<RunSnapshot> steps;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    auto* self = reinterpret_cast<RunObserver*>(data);
    if (msg == PBM_SETPOS && Form1->ProgressBar1->Visible()) {
      RunSnapshot s{static_cast<int>(wParam),       Form1->ProgressBar1->Max(),
                    true,                           Form1->File1->Enabled(),
                    Form1->Edit1->Enabled(),        Form1->Edit2->Enabled(),
                    Form1->Edit3->Enabled(),        Form1->About1->Enabled(),
                    Form1->Button1->Enabled(),      Form1->ListBox1->Enabled(),
                    Form1->Button3->Enabled()};
      self->steps.push_back(s);
      if (self->onStep_) self->onStep_(s);
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  std::function<void(const RunSnapshot&)> onStep_;
};

inline bool AllInputsEnabled() {
  return Form1->File1->Enabled() && Form1->Edit1->Enabled() && Form1->Edit2->Enabled() &&
         Form1->Edit3->Enabled() && Form1->Setting1->Enabled() && Form1->About1->Enabled() &&
         Form1->Button1->Enabled() &&
         Form1->ListBox1->Enabled() && Form1->Button3->Enabled();
}

// Posts a key press with Ctrl held or not, as the message loop will see it.
inline void PostKey(HWND target, WORD key, bool ctrl) {
  BYTE state[256];
  GetKeyboardState(state);
  state[VK_CONTROL] = ctrl ? 0x80 : 0;
  SetKeyboardState(state);
  PostMessageW(target, WM_KEYDOWN, key, 1);
}

inline void ReleaseCtrl() {
  BYTE state[256];
  GetKeyboardState(state);
  state[VK_CONTROL] = 0;
  SetKeyboardState(state);
}
