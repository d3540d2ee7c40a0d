// The encoding's words in the window (see EncodingText.h).
#include "app/EncodingText.h"

#include "charset/Unicode.h"
#include "replace/ReplaceRun.h"

const char* EncodingCaption(FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::ShiftJis: return "シフト JIS";
    case FileEncoding::Utf8: return "UTF-8";
    case FileEncoding::Utf8Bom: return "UTF-8 (BOM)";
    case FileEncoding::Utf16Le: return "UTF-16LE";
    case FileEncoding::Utf16Be: return "UTF-16BE";
  }
  return "";
}

// A control character is named by its code, as it would show as nothing.
std::string NotHeldText(const FileReport& report) {
  if (!report.skippedNotHeld) return std::string();
  const std::string encoding = EncodingCaption(report.encoding);
  if (report.refused == 0xFFFD || report.refused == 0)
    return "変更しません（置換リストに、" + encoding + " の文字にならないバイトがあります）";
  std::string character;
  if (report.refused >= 0x20)
    AppendUtf8(report.refused, character);
  else
    character = "U+00" + std::string(1, "0123456789ABCDEF"[report.refused >> 4]) +
                "0123456789ABCDEF"[report.refused & 15];
  return "変更しません（「" + character + "」を " + encoding + " で表せません）";
}
