// Whether the main window is in a pass over its file list (the replace run
// or the preview's pass), and whether Esc has asked that pass to stop (the
// run after the file in hand, the preview's pass at once). One pass at a
// time, on the GUI thread: Esc reaches the flag while the pass lets
// messages through after a file (and, in the preview's pass, every few
// megabytes within one), and a second press of Replace or Shift+F3 finds
// the pass in progress and does nothing.
#pragma once

class WindowRun {
 public:
  bool Active() const { return active_; }
  bool StopRequested() const { return stopRequested_; }

  // A pass begins: no stop has been asked yet.
  void Begin() {
    active_ = true;
    stopRequested_ = false;
  }
  // The pass has ended, however it ended.
  void End() { active_ = stopRequested_ = false; }
  // Esc: asks the pass in progress to stop; does nothing outside a pass.
  void RequestStop() {
    if (active_) stopRequested_ = true;
  }

 private:
  bool active_ = false;
  bool stopRequested_ = false;
};
