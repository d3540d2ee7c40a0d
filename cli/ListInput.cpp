// See ListInput.h. Standard input is an istream so that the tests can hand
// one in; it is read in blocks, up to the same limit as a file.
#include "cli/ListInput.h"

#include <new>

#include "textfile/StreamRead.h"

namespace {

constexpr const char kTooLarge[] = "too large (2 GiB or more)";

// All of in into bytes; false, with why, when a read failed or there is too much.
bool ReadAllOf(std::istream& in, std::string& bytes, std::string& why) {
  bytes.clear();
  char block[1 << 14];
  try {
    while (in.read(block, sizeof block) || in.gcount() > 0) {
      if (bytes.size() + static_cast<std::size_t>(in.gcount()) > kMostFileBytes) {
        why = kTooLarge;
        return false;
      }
      bytes.append(block, static_cast<std::size_t>(in.gcount()));
    }
  } catch (const std::bad_alloc&) {
    why = kTooLarge;
    return false;
  }
  if (in.bad()) {
    why = "reading standard input failed";
    return false;
  }
  return true;
}

}  // namespace

bool ReadListInput(const std::string& path, fileio::FileSystem& files, std::istream& in, std::string& bytes,
                   std::string& why) {
  if (path == "-") return ReadAllOf(in, bytes, why);
  switch (ReadStreamBytes(files, path.c_str(), bytes)) {
    case TextReadStatus::Ok: return true;
    case TextReadStatus::TooLong: why = kTooLarge; return false;
    default:
      why = fileio::ErrorText(files.LastError());
      if (why.empty()) why = "the system gave no reason";
      return false;
  }
}
