// The program's command-line arguments, split as SplitCommandLine
// (filelist/CommandLine.h) says, from the process's command line
// (Outside().commandLine) in the path form (UTF-8, textfile/PathText.h), so
// that an argument holds any name.
#pragma once

#include <string>

// The number of arguments after the program's own path.
int ParamCount();
// Argument index (1-based); 0 gives the program's own path; an index out of
// range gives "".
std::string ParamStr(int index);
