// Text conversions at the edge between the layer and Win32, in the names
// the layer's code uses; the conversions are charset/SystemText.h's.
//
// The layer speaks UTF-8 (captions and messages are UTF-8 in the source and
// are turned into UTF-16 once, for the W functions). File paths are UTF-8
// too, in the path form of textfile/PathText.h; the texts that the replace
// run works on are code page 932 bytes (charset/Cp932Text.h). Nothing here
// ever substitutes '?' for a character: a conversion that cannot be exact
// says so.
#pragma once

#include <windows.h>

#include <string>

// UTF-8 to UTF-16. Invalid UTF-8 sequences become U+FFFD.
std::wstring Widen(const std::string& utf8);
// UTF-16 to UTF-8 (a lone surrogate becomes U+FFFD).
std::string Utf8(const std::wstring& wide);

// A window's whole text (WM_GETTEXT), whatever its length: as UTF-16, and
// as UTF-8. Empty for a window without text or a handle that names none.
std::wstring WindowTextWide(HWND window);
std::string WindowTextUtf8(HWND window);
