// The window's words for a file's encoding: the preview's 文字コード column,
// and why a file that cannot take the pair was left as it was (the
// preview's row, the box at the end of a run).
#pragma once

#include <string>

#include "charset/Encoding.h"

struct FileReport;

// "シフト JIS", "UTF-8", "UTF-8 (BOM)", "UTF-16LE", "UTF-16BE".
const char* EncodingCaption(FileEncoding encoding);

// Why report's file was left (FileReport::skippedNotHeld): the character
// its encoding cannot hold, or, for U+FFFD, bytes of the list that are no
// text in any encoding. "" when it was not left for that.
std::string NotHeldText(const FileReport& report);
