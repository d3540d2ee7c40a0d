// What the replace run and the preview share in the main window: both take
// the two strings in the encoding chosen in the settings menu (with シフト
// JIS, as code page 932 bytes: a character that code page cannot hold is
// refused with a box naming the field, before anything is touched; else as
// Unicode, any character) and decode them into one PairSet (or take the
// replacement list's pairs, when it is in use), lock the inputs but the
// Replace button, show the progress bar counting the files, walk the file
// list as it is before each file, and unlock however they end. While one is in progress, another does nothing.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "replace/ReplaceRun.h"

class TForm1;
class TProgressBar;

// The work done inside the frame: the list as the run sees it and what the
// run applies.
using ListPass = std::function<void(const FileList& list, const PairSet& pairs)>;

// The lock of a pass over the list, or of a folder's walk: from its
// making, Run is active and the inputs but the Replace button are locked;
// when it goes, however the pass ended, they are unlocked and the focus
// goes back to the control that had it (locking took it away), if it can
// still take it.
class RunLock {
 public:
  explicit RunLock(TForm1& form);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  TForm1& form_;
  HWND focused_;  // forgotten by the map if the window goes meanwhile
};

// Runs pass inside the frame. False when it did not run: a pass was in
// progress, or a string was refused.
bool RunListPass(TForm1& form, const ListPass& pass);

// After each file of a pass: pending messages are handled once, then the
// bar steps, and the taskbar button's progress and the line's "n / N" with
// it (which the pass's start sets going and its lock's end takes away).
void StepAfterFile(TProgressBar& bar);
