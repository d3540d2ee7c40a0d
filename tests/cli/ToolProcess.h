// Runs the built solmina-cli as a separate process, as a user would: the
// arguments are given as UTF-8 (on POSIX passed as bytes under the locale
// named, on Windows through the wide command line), stdout and stderr are
// caught in files, the exit status is returned.
#pragma once

#include <string>
#include <vector>

struct ToolResult {
  int exitCode = -1;
  std::string out, err;
};

// scratch: a folder for the caught output. locale: LC_ALL for the tool
// (POSIX only; Windows takes the code page of the test's own process).
ToolResult RunTool(const std::vector<std::string>& args, const std::string& scratch,
                   const char* locale = "C.UTF-8");

// The variables that choose the tool's character set (POSIX only), each set
// to its value or, when null, removed from the tool's environment.
struct LocaleVariables {
  const char* lcAll = nullptr;
  const char* lcCtype = nullptr;
  const char* lang = nullptr;
};
ToolResult RunTool(const std::vector<std::string>& args, const std::string& scratch,
                   const LocaleVariables& locale);
