// Where the journals live on Windows, and whether their runs still run: the
// user's local application-data folder (not the roaming one: a journal
// belongs to this machine's files), beside the window's settings.
#include <windows.h>

#include <string>

#include "replace/RewriteJournal.h"
#include "textfile/PathText.h"

std::string JournalFolder() {
  wchar_t local[MAX_PATH + 1];
  const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return std::string();
  std::wstring folder(local, n);
  for (const wchar_t* part : {L"\\Solmina", L"\\journal"}) {
    folder += part;
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
  }
  return fileio::PathFromWide(folder);
}

unsigned long OwnProcessId() { return GetCurrentProcessId(); }

bool ProcessIsRunning(unsigned long id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to look at
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}
