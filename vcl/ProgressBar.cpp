// TProgressBar (see ProgressBar.h).
#include "ProgressBar.h"

#include <commctrl.h>

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {}

TWinControl::CreateParams TProgressBar::WindowParams() const {
  CreateParams params;
  params.className = PROGRESS_CLASSW;
  params.style = WS_CHILD | WS_VISIBLE;
  return params;
}

void TProgressBar::HandleCreated() { ApplyRange(); }

void TProgressBar::ApplyRange() {
  SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
  SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::SetMin(int min) {
  min_ = min;
  ApplyRange();
}

void TProgressBar::SetMax(int max) {
  max_ = max;
  ApplyRange();
}

void TProgressBar::SetPosition(int position) {
  position_ = position;
  SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}
