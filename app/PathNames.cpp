// Cp932PathsOrReport (see PathNames.h).
#include "PathNames.h"

#include "Dialogs.h"
#include "VclText.h"

std::vector<std::string> Cp932PathsOrReport(const std::vector<std::wstring>& paths) {
  std::vector<std::string> converted;
  // Each path that cannot be converted adds a line break and its name, so this stays empty, and no
  // box opens, only when every path converts.
  std::string unnamed;
  for (const std::wstring& path : paths) {
    std::string cp932;
    if (PathToCp932(path, cp932))
      converted.push_back(cp932);
    else
      unnamed += "\n" + Utf8(path);
  }
  if (!unnamed.empty())
    MessageDlg("次のファイルは名前をシフトJISで表せないため、追加できません:" + unnamed, mtError,
               {mbOK}, 0);
  return converted;
}
