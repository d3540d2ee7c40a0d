// Where the journals live on POSIX, and whether their runs still run: the
// user's state folder (XDG), which outlives a reboot as a journal must,
// unlike /tmp or $XDG_RUNTIME_DIR.
#include <cerrno>
#include <cstdlib>
#include <string>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "replace/RewriteJournal.h"

namespace {

// Makes each missing folder of path (absolute), for the user alone.
bool MakeFolders(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string JournalFolder() {
  std::string state;
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
    state = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    state = std::string(home) + "/.local/state";
  } else {
    return std::string();
  }
  const std::string folder = state + "/solmina/journal";
  return MakeFolders(folder) ? folder : std::string();
}

unsigned long OwnProcessId() { return static_cast<unsigned long>(::getpid()); }

bool ProcessIsRunning(unsigned long id) {
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}
