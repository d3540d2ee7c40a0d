// size_window.exe WIDTH HEIGHT [WIDTH HEIGHT ...]: sizes the visible
// top-level window captioned "ソルミナ" of another process to each outer
// size in turn, as a drag of its corner does (a WM_SIZE per step), letting
// it paint after each step. Used by tests/e2e/e2e.sh to look for anything
// a resize leaves unpainted. Exit status: 0 done, 1 no such window, 2 bad
// arguments.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

HWND found = nullptr;

BOOL CALLBACK Match(HWND hwnd, LPARAM) {
  wchar_t caption[64] = {};
  if (!IsWindowVisible(hwnd) || !GetWindowTextW(hwnd, caption, 64)) return TRUE;
  if (std::wstring(caption) != L"ソルミナ") return TRUE;
  found = hwnd;
  return FALSE;
}

// Lets the window handle what the step sent it and paint what it marked
// as needing paint, as between two mouse moves of a drag.
void LetItPaint(HWND hwnd) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
  Sleep(150);
  SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) return 2;
  EnumWindows(Match, 0);
  if (!found) return 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const int width = std::atoi(argv[i]), height = std::atoi(argv[i + 1]);
    if (width <= 0 || height <= 0) return 2;
    SetWindowPos(found, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LetItPaint(found);
  }
  return 0;
}
