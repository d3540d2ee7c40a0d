// The layer's names for the conversions between UTF-8 and UTF-16, and
// window texts (see VclText.h).
#include "vcl/VclText.h"

#include <windows.h>

#include "charset/SystemText.h"

std::wstring Widen(const std::string& utf8) { return WideFromUtf8(utf8); }

std::string Utf8(const std::wstring& wide) { return Utf8FromWide(wide); }

// The length is asked first; the text may still come back shorter (the
// length can over-count), so the copy's own count is kept.
std::wstring WindowTextWide(HWND window) {
  int n = GetWindowTextLengthW(window);
  if (n <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], n + 1)));
  return text;
}

std::string WindowTextUtf8(HWND window) { return Utf8(WindowTextWide(window)); }
