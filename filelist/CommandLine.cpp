// Command-line splitting: one left-to-right pass over the line, byte by byte.
// Separators are bytes 1..32 compared as unsigned, so that bytes of 0x80 and
// above stay part of an argument.
#include "filelist/CommandLine.h"

namespace {

bool IsSeparator(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

// Moves p past separators and past pairs of double quotes met where an
// argument would begin.
const char* SkipToArgument(const char* p) {
  for (;;) {
    while (IsSeparator(*p)) ++p;
    if (p[0] != '"' || p[1] != '"') return p;
    p += 2;
  }
}

// Takes the argument that starts at p into arg and returns the position
// right after it. arg comes out empty only at the end of the line.
const char* TakeArgument(const char* p, std::string& arg) {
  arg.clear();
  while (*p != '\0' && !IsSeparator(*p)) {
    if (*p != '"') {
      arg += *p++;
      continue;
    }
    const char* start = ++p;  // the quoted run reaches to the next quote or the end
    while (*p != '\0' && *p != '"') ++p;
    arg.append(start, p);
    if (*p == '"') ++p;
  }
  return p;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine) {
  std::vector<std::string> args;
  if (!commandLine) return args;
  std::string arg;
  const char* p = TakeArgument(SkipToArgument(commandLine), arg);  // the program's path
  if (arg.empty()) return args;
  for (;;) {
    p = TakeArgument(SkipToArgument(p), arg);
    if (arg.empty()) return args;
    args.push_back(arg);
  }
}
