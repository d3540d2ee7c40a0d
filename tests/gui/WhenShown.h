// Acting on a modal form from inside its ShowModal, for the window tests.
#pragma once

#include <windows.h>

#include <functional>
#include <map>

#include "vcl/Vcl.h"

// Acts on a form of class Form once it is the active, visible window: from
// a timer of the GUI thread, so inside that form's ShowModal. Several may
// wait at once, each for its own class (a dialog opened from a dialog).
template <class Form>
class WhenShown {
 public:
  explicit WhenShown(std::function<void(Form&)> act) : act_(std::move(act)) {
    timer_ = SetTimer(nullptr, 0, 20, Tick);
    Waiting()[timer_] = [this] { return TryAct(); };
  }
  ~WhenShown() { Stop(); }
  bool Came() const { return came_; }

 private:
  static std::map<UINT_PTR, std::function<bool()>>& Waiting() {
    static std::map<UINT_PTR, std::function<bool()>> waiting;
    return waiting;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    const auto it = Waiting().find(id);
    if (it != Waiting().end()) {
      const std::function<bool()> tryAct = it->second;  // Stop erases the entry
      tryAct();
    }
  }
  bool TryAct() {
    auto* form = dynamic_cast<Form*>(TWinControl::FindControl(GetActiveWindow()));
    if (!form || !IsWindowVisible(form->Handle())) return false;
    Stop();
    came_ = true;
    act_(*form);
    return true;
  }
  void Stop() {
    if (!timer_) return;
    KillTimer(nullptr, timer_);
    Waiting().erase(timer_);
    timer_ = 0;
  }

  std::function<void(Form&)> act_;
  UINT_PTR timer_ = 0;
  bool came_ = false;
};
