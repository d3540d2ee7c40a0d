// The progress on the program's taskbar button (ITaskbarList3), as Windows
// programs show a long task: a bar filling, red after a failure, none when
// idle. The real call behind Outside().taskbarProgress.
#pragma once

#include <windows.h>

enum class TaskbarState { None, Normal, Error };

// Shows state on window's taskbar button, with done of total for Normal
// and Error. Does nothing where the system has no taskbar list (COM or
// the shell missing): the progress is only a courtesy.
void ShowTaskbarProgress(HWND window, TaskbarState state, int done, int total);
