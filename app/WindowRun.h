// Whether the main window is in a pass over its file list (the replace
// run), and whether Esc has asked that pass to stop after the file in hand.
// One pass at a time, on the GUI thread; Esc reaches the flag while the
// pass lets messages through after a file.
#pragma once

class WindowRun {
 public:
  // A pass begins: no stop has been asked yet.
  WindowRun();
  // The pass has ended, however it ended.
  ~WindowRun();
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  static bool Active();
  static bool StopRequested();
  // Esc: asks the pass in progress to stop; does nothing outside a pass.
  static void RequestStop();
};
