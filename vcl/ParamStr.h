// The program's command-line arguments, split as SplitCommandLine
// (filelist/CommandLine.h) says, from the process's 8-bit (code page 932)
// command line (Outside().commandLine).
#pragma once

#include <string>

// The number of arguments after the program's own path.
int ParamCount();
// Argument index (1-based); 0 gives the program's own path; an index out of
// range gives "".
std::string ParamStr(int index);
