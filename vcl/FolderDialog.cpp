// TFolderDialog (see FolderDialog.h).
#include "vcl/FolderDialog.h"

#include <objbase.h>
#include <shlobj.h>

#include "textfile/PathText.h"
#include "vcl/SystemCalls.h"
#include "vcl/VclText.h"

namespace {

// When the picker has come up: its selection moves to the starting folder
// (lpData, UTF-16), which does nothing when that names no folder.
int CALLBACK SelectStart(HWND picker, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start) SendMessageW(picker, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

// COM for the picker's shell items, for the length of one showing; a
// thread where COM is already set up otherwise keeps it (a second call is
// counted and undone).
class ComForThisThread {
 public:
  ComForThisThread() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComForThisThread() {
    if (ok_) CoUninitialize();
  }
  ComForThisThread(const ComForThisThread&) = delete;
  ComForThisThread& operator=(const ComForThisThread&) = delete;

 private:
  bool ok_;
};

}  // namespace

bool TFolderDialog::Execute() {
  ComForThisThread com;
  const std::wstring title = Widen(title_);
  const std::wstring start = fileio::PathForDisplay(folder_);
  wchar_t displayName[MAX_PATH] = {};
  BROWSEINFOW request{};
  request.hwndOwner = GetActiveWindow();
  request.pszDisplayName = displayName;
  request.lpszTitle = title.c_str();
  request.ulFlags = BIF_RETURNONLYFSDIRS;
  request.lpfn = SelectStart;
  request.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE chosen = Outside().browseForFolder(request);
  if (!chosen) return false;
  // Room for the longest path Windows has (32,767 characters).
  std::wstring path(32768, L'\0');
  const bool found = SHGetPathFromIDListEx(chosen, &path[0], static_cast<DWORD>(path.size()), GPFIDL_DEFAULT) != FALSE;
  CoTaskMemFree(chosen);
  if (!found) return false;
  path.resize(path.find(L'\0'));
  if (path.empty()) return false;
  folder_ = fileio::PathFromWide(path);
  return true;
}
