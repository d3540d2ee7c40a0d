// See Clipboard.h.
#include "vcl/Clipboard.h"

#include <cstring>

#include "vcl/VclText.h"

// Passes text to and from the clipboard as a global memory block of null-terminated UTF-16.
// Writing fills the block before opening the clipboard, so a failed allocation or lock leaves the
// old contents alone. Once opened, the clipboard is closed again before either function returns.
bool SetClipboardText(HWND owner, const std::string& utf8) {
  const std::wstring wide = Widen(utf8);
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  void* p = GlobalLock(memory);
  if (!p) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(p, wide.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboard(owner)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!set) GlobalFree(memory);  // the clipboard owns it only once set
  return set;
}

std::string ClipboardText(HWND owner) {
  if (!OpenClipboard(owner)) return std::string();
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The block stays the clipboard's, so its text is copied out before unlocking.
      text = Utf8(wide);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}
