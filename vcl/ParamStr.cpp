// ParamCount and ParamStr (see ParamStr.h).
#include "vcl/ParamStr.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "filelist/CommandLine.h"
#include "textfile/PathText.h"
#include "vcl/SystemCalls.h"

namespace {

// The arguments of the command line, split once per command line: a start
// with thousands of files asks for each of them by its index.
const std::vector<std::string>& Arguments() {
  static std::string line;
  static std::vector<std::string> args;
  static bool split = false;
  std::string now = Outside().commandLine();
  if (!split || now != line) {
    args = SplitCommandLine(now.c_str());
    line = std::move(now);
    split = true;
  }
  return args;
}

}  // namespace

int ParamCount() { return static_cast<int>(Arguments().size()); }

std::string ParamStr(int index) {
  if (index == 0) {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
      DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (n < path.size()) return fileio::PathFromWide(std::wstring(path.data(), n));
      path.resize(path.size() * 2);
    }
  }
  const std::vector<std::string>& args = Arguments();
  if (index < 0 || static_cast<size_t>(index) > args.size()) return std::string();
  return args[static_cast<size_t>(index) - 1];
}
