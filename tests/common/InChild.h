// A test's body run in a forked child, after a preparation that only a
// child should make (a change of user, a resource limit), with what the
// body found sent back through a pipe. POSIX only.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a forked child after prepare (a change of user, a limit) and
// returns what body returned; "child failed: ..." when the child could not
// prepare or report.
inline std::string InChild(const std::function<bool()>& prepare, const std::function<std::string()>& body) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "child failed: no pipe";
  const pid_t child = fork();
  if (child < 0) return "child failed: no fork";
  if (child == 0) {
    close(pipeFds[0]);
    if (!prepare()) _exit(3);
    const std::string seen = body();
    const bool sent = write(pipeFds[1], seen.data(), seen.size()) == static_cast<ssize_t>(seen.size());
    _exit(sent ? 0 : 4);
  }
  close(pipeFds[1]);
  std::string result;
  char buffer[256];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "child failed: status " + std::to_string(status);
  return result;
}

