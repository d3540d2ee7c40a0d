// hold_file.exe: another program holding a file open, for the tests.
//
//   hold_file.exe <path> <read|none> <ready event> <release event>
//
// Opens path for reading, sharing it with others for reading only ("read")
// or not at all ("none"), sets the named event `ready`, and keeps the file
// open until the named event `release` is set, at most 60 seconds. Both
// events are made by the caller. Exit code: 0 after a release, 1 for a bad
// command line, 2 when the file cannot be opened, 3 when no release came.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc != 5) return 1;
  const DWORD share = std::strcmp(argv[2], "read") == 0 ? FILE_SHARE_READ : 0;
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
  HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[4]);
  if (!ready || !release) return 1;
  HANDLE file = CreateFileA(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  SetEvent(ready);
  const bool released = WaitForSingleObject(release, 60000) == WAIT_OBJECT_0;
  CloseHandle(file);
  return released ? 0 : 3;
}
