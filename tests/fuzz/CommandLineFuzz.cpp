// Fuzz target: command-line splitting against a reference written as a small
// state machine (between arguments, in an argument, in a quoted run), a
// different shape from the code under test on purpose.
//
// Input: the command line; the splitter sees it up to its first NUL, in an
// exactly sized copy so AddressSanitizer catches a read past the NUL.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filelist/CommandLine.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

bool IsSeparator(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

// Every argument of the line, the program's path first, up to the first
// one that comes out empty.
std::vector<std::string> ReferenceArguments(const std::string& line) {
  std::vector<std::string> args;
  std::string arg;
  enum { Between, InArgument, Quoted } state = Between;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (state == Between) {
      if (IsSeparator(c)) continue;
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {  // skipped pair
        ++i;
        continue;
      }
      state = InArgument;
      arg.clear();
    }
    if (state == Quoted) {
      if (c == '"') state = InArgument; else arg += c;
    } else if (c == '"') {
      state = Quoted;
    } else if (IsSeparator(c)) {
      if (arg.empty()) return args;
      args.push_back(arg);
      state = Between;
    } else {
      arg += c;
    }
  }
  if (state != Between && !arg.empty()) args.push_back(arg);
  return args;
}

// The arguments as one string that tells every list apart: length, colon, bytes.
std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& arg : args) joined += std::to_string(arg.size()) + ":" + arg + " ";
  return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line = fuzz::UpToNul(std::string(reinterpret_cast<const char*>(data), size));
  std::unique_ptr<char[]> owned(new char[line.size() + 1]);
  std::memcpy(owned.get(), line.c_str(), line.size() + 1);

  std::vector<std::string> want = ReferenceArguments(line);
  if (!want.empty()) want.erase(want.begin());  // the program's own path
  const std::vector<std::string> got = SplitCommandLine(owned.get());
  for (const std::string& arg : got)
    fuzz::Expect(!arg.empty(), "SplitCommandLine gave an empty argument");
  fuzz::ExpectSame(Joined(got), Joined(want), "SplitCommandLine differs from the reference");
  return 0;
}
