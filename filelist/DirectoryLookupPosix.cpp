// The system's directory look-up on POSIX systems. Their paths have no drive
// letters, no short aliases and a letter case of the file system's own, so
// there is nothing to expand: the look-up finds nothing and makes nothing
// absolute, and every path stays as given (ToLongPathName gives 0).
#include "filelist/DirectoryLookup.h"

namespace {

class PosixDirectoryLookup : public DirectoryLookup {
 public:
  bool FindFirstName(const std::string&, std::string&) const override { return false; }
  bool MakeAbsolute(const std::string&, std::string&) const override { return false; }
};

}  // namespace

const DirectoryLookup& SystemDirectoryLookup() {
  static const PosixDirectoryLookup lookup;
  return lookup;
}
