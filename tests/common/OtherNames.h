// Other names of one file, as the tests make them: a hard link, a symbolic
// link, and on Windows the 8.3 short form of a path and the path in another
// case. Paths are in the program's path form (UTF-8 on Windows).
//
// Wine's CreateSymbolicLinkW reports success and makes nothing; under Wine
// a link is made by the unix ln instead, which Wine starts as it starts a
// program of its own (the tool then meets the link as Wine shows one), and
// removed by the unix rm (DeleteFileW would remove its target).
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "textfile/PathText.h"
#else
#include <unistd.h>
#endif

namespace othernames {

#ifdef _WIN32
// The unix form of a path under Wine; "" off Wine.
inline std::string UnixPath(const std::string& path) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  if (!toUnix) return "";
  char* unix = toUnix(fileio::SystemPath(path).c_str());
  if (!unix) return "";
  std::string result = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

// Starts the unix program (its path) with arguments under Wine, then waits
// until there is something at path, or nothing when gone: Wine's handle of
// a unix process is signalled at once. False when that did not come.
inline bool RunUnix(const std::string& program, const std::vector<std::string>& arguments, const std::string& path,
                    bool gone) {
  std::string command = program;
  for (const std::string& argument : arguments) command += " \"" + argument + "\"";
  std::wstring wide(command.size() + 1, L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, command.data(), static_cast<int>(command.size()),
                                                           &wide[0], static_cast<int>(wide.size()))));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring application = L"Z:";
  for (char c : program) application += c == '/' ? L'\\' : static_cast<wchar_t>(c);  // an ASCII path
  if (!CreateProcessW(application.c_str(), &wide[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int waited = 0; waited < 10000; waited += 10) {
    if ((GetFileAttributesW(fileio::SystemPath(path).c_str()) == INVALID_FILE_ATTRIBUTES) == gone) return true;
    Sleep(10);
  }
  return false;
}
#endif

// A hard link at link to the file at target; false when none was made.
inline bool MakeHardLink(const std::string& target, const std::string& link) {
#ifdef _WIN32
  return CreateHardLinkW(fileio::SystemPath(link).c_str(), fileio::SystemPath(target).c_str(), nullptr) != 0;
#else
  return ::link(target.c_str(), link.c_str()) == 0;
#endif
}

// A symbolic link at link to the file at target (an absolute path); false
// when the system makes none (Windows without the right to make links).
inline bool MakeSymbolicLink(const std::string& target, const std::string& link) {
#ifdef _WIN32
  const std::wstring wideLink = fileio::SystemPath(link);
  if (CreateSymbolicLinkW(wideLink.c_str(), fileio::SystemPath(target).c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      GetFileAttributesW(wideLink.c_str()) != INVALID_FILE_ATTRIBUTES)
    return true;
  const std::string unixTarget = UnixPath(target), unixLink = UnixPath(link);
  return !unixTarget.empty() && !unixLink.empty() && RunUnix("/bin/ln", {"-s", unixTarget, unixLink}, link, false);
#else
  return ::symlink(target.c_str(), link.c_str()) == 0;
#endif
}

// Removes the symbolic link at link, never its target: under Wine, whose
// DeleteFileW on a unix link removes the target and leaves the link, by the
// unix rm. False when the link is still there.
inline bool RemoveSymbolicLink(const std::string& link) {
#ifdef _WIN32
  const std::string unixLink = UnixPath(link);
  if (!unixLink.empty()) return RunUnix("/bin/rm", {"-f", unixLink}, link, true);
  return DeleteFileW(fileio::SystemPath(link).c_str()) != 0;
#else
  return ::unlink(link.c_str()) == 0;
#endif
}

#ifdef _WIN32
// The 8.3 short form of the path of something that exists, as the system
// gives it; "" when it gives none.
inline std::string ShortPath(const std::string& path) {
  const std::wstring wide = fileio::SystemPath(path);
  std::wstring shortened(MAX_PATH * 4, L'\0');
  const DWORD length = GetShortPathNameW(wide.c_str(), &shortened[0], static_cast<DWORD>(shortened.size()));
  if (length == 0 || length >= shortened.size()) return "";
  shortened.resize(length);
  return fileio::PathFromWide(shortened);
}

// path with its letters in the other case (ASCII letters).
inline std::string OtherCase(std::string path) {
  for (char& c : path) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return path;
}
#endif

}  // namespace othernames
