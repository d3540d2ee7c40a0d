// Process start per platform: fork and exec with the output redirected, or
// CreateProcessW with inherited file handles and a quoted command line.
#include "tests/cli/ToolProcess.h"

#ifdef _WIN32
#include <windows.h>

#include "textfile/PathText.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/common/WholeFile.h"

namespace {

std::string Slurp(const std::string& path) { return WholeFile(path); }

#ifdef _WIN32
// UTF-8 in the path form (a lone surrogate kept), else with U+FFFD for what
// is not UTF-8.
std::wstring Wide(const std::string& utf8) {
  std::u16string units;
  if (fileio::PathToUtf16(utf8, units)) return std::wstring(units.begin(), units.end());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
  return wide;
}

// One argument quoted for CommandLineToArgvW: backslashes are literal
// except before a quote, where they are doubled.
std::wstring Quoted(const std::wstring& arg) {
  // The quotes are put on even when nothing needs them, so an empty argument still arrives as one,
  // written "".
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // The run counted so far is written only once the next character is known. In C:\d the one
    // backslash stays one; in a\"b it becomes three before the quote, which are read back as one
    // backslash and a literal quote.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// The tool beside the tests: its path relative to this test exe's folder.
std::wstring ToolPath() {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder(self, n);
  // Keeps the last separator, so the relative path can be appended directly.
  folder.resize(folder.find_last_of(L"\\/") + 1);
  std::wstring relative = Wide(SOLMINA_CLI_RELATIVE);
  for (wchar_t& c : relative)
    if (c == L'/') c = L'\\';
  return folder + relative;
}

HANDLE Inheritable(const std::string& path) {
  // TRUE makes the handle inheritable; without it the started tool could not write through it.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

#ifndef _WIN32
// Sets name to value, or removes it when value is null.
void SetOrUnset(const char* name, const char* value) {
  // An empty string is a value too: it sets the variable to empty and does not remove it.
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}
#endif

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args, const std::string& scratch,
                   const char* locale) {
  LocaleVariables variables;
  variables.lcAll = locale;
  return RunTool(args, scratch, variables);
}

// Both streams go to fixed names in scratch, so each run overwrites the output of the one before,
// and runs at the same time need separate scratch folders.
ToolResult RunTool(const std::vector<std::string>& args, const std::string& scratch,
                   const LocaleVariables& locale) {
  ToolResult result;
  const std::string outPath = scratch + "/tool.out", errPath = scratch + "/tool.err";
#ifdef _WIN32
  (void)locale;
  const std::wstring tool = ToolPath();
  std::wstring commandLine = Quoted(tool);
  for (const std::string& arg : args) commandLine += L" " + Quoted(Wide(arg));
  HANDLE out = Inheritable(outPath), err = Inheritable(errPath);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  // Without this flag the three handles below are ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  // The command line is passed as a writable buffer because CreateProcessW may change it.
  if (CreateProcessW(tool.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  CloseHandle(err);
#else
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit leaves the forked copy without running the test program's exit handlers or flushing
    // its copied stdio buffers a second time.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    // Set in the child only, so the test process keeps its own locale variables.
    SetOrUnset("LC_ALL", locale.lcAll);
    SetOrUnset("LC_CTYPE", locale.lcCtype);
    SetOrUnset("LANG", locale.lang);
    std::vector<char*> argv = {const_cast<char*>(SOLMINA_CLI_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(SOLMINA_CLI_PATH, argv.data());
    // Reached only when execv failed, since on success it does not return.
    _exit(127);
  }
  int status = 0;
  // A child ended by a signal has no exit status, so exitCode then keeps its initial value.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    result.exitCode = WEXITSTATUS(status);
#endif
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  return result;
}
