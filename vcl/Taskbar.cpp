// See Taskbar.h. The taskbar list is made once, on the GUI thread, at the
// first call; COM stays set up on that thread from then on.
#include "vcl/Taskbar.h"

#include <objbase.h>
#include <shobjidl.h>

namespace {

ITaskbarList3* ProgramTaskbarList() {
  static ITaskbarList3* list = [] {
    // S_FALSE (set up already) and a thread set up otherwise both leave COM usable.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ITaskbarList3* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&made))) ||
        !made)
      return static_cast<ITaskbarList3*>(nullptr);
    if (FAILED(made->HrInit())) {
      made->Release();
      return static_cast<ITaskbarList3*>(nullptr);
    }
    return made;
  }();
  return list;
}

}  // namespace

void ShowTaskbarProgress(HWND window, TaskbarState state, int done, int total) {
  ITaskbarList3* list = ProgramTaskbarList();
  if (!list || !window) return;
  if (state == TaskbarState::None) {
    list->SetProgressState(window, TBPF_NOPROGRESS);
    return;
  }
  list->SetProgressState(window, state == TaskbarState::Error ? TBPF_ERROR : TBPF_NORMAL);
  const ULONGLONG whole = total > 0 ? static_cast<ULONGLONG>(total) : 1;
  const ULONGLONG part = done > 0 ? static_cast<ULONGLONG>(done) : 0;
  list->SetProgressValue(window, part > whole ? whole : part, whole);
}
