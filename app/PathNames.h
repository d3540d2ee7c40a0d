// Paths from the W functions (drops, the open dialog) turned into the code
// page 932 paths that the file list holds.
#pragma once

#include <string>
#include <vector>

// Each path as PathToCp932 gives it (itself, or its short form), in order.
// The paths that have neither form are left out and named, after the
// others are converted, in one error box.
std::vector<std::string> Cp932PathsOrReport(const std::vector<std::wstring>& paths);
