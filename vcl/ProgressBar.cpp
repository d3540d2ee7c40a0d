// TProgressBar (see ProgressBar.h).
#include "vcl/ProgressBar.h"

#include <commctrl.h>

namespace {
// Clear of the native bar's own timer (its marquee uses 1).
constexpr UINT_PTR kDrawTimer = 0x5042;
}  // namespace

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

void TProgressBar::Dispatch(TMessage& message) {
  if (message.Msg == PBM_SETPOS) return WMSetPos(message);
  if (message.Msg == WM_TIMER && message.WParam == kDrawTimer) return WMTimer(message);
  TWinControl::Dispatch(message);
}

LRESULT TProgressBar::Draw(int position) {
  TMessage setPos{PBM_SETPOS, static_cast<WPARAM>(position), 0, 0};
  DefaultHandler(setPos);
  drawn_ = position;
  drawnAt_ = Clock();
  held_ = false;
  return setPos.Result;
}

// The result is the position shown before, as the native bar answers.
// Positions are compared as set: the native bar clamps them to the range.
void TProgressBar::WMSetPos(TMessage& message) {
  const int position = static_cast<int>(message.WParam);
  const ULONGLONG since = Clock() - drawnAt_;
  if (position <= drawn_ || since >= kDrawInterval) {
    message.Result = Draw(position);
    return;
  }
  message.Result = drawn_;
  held_ = true;
  heldPosition_ = position;
  if (!timerSet_) {
    SetTimer(Handle(), kDrawTimer, kDrawInterval - static_cast<UINT>(since), nullptr);
    timerSet_ = true;
  }
}

// The latest step held back; nothing when a step drawn at once came after it.
void TProgressBar::WMTimer(TMessage&) {
  KillTimer(Handle(), kDrawTimer);
  timerSet_ = false;
  if (held_) Draw(heldPosition_);
}
