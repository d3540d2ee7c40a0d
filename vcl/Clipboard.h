// The clipboard: text put on it as CF_UNICODETEXT, which every program
// pastes (and which Windows offers as CF_TEXT in the reader's code page).
#pragma once

#include <windows.h>

#include <string>

// Puts utf8 on the clipboard in place of what it held, owned by owner.
// False when the clipboard could not be opened or the memory not had.
bool SetClipboardText(HWND owner, const std::string& utf8);
// The clipboard's CF_UNICODETEXT as UTF-8; "" when it holds none.
std::string ClipboardText(HWND owner);
